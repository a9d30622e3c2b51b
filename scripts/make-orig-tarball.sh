#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the upstream tarball the Debian package is built from,
# glshapes_VERSION.orig.tar.gz, in OUTDIR (the folder above the source by
# default, where dpkg-source looks for it): the files git tracks, as they
# are in the tree, without debian/, under glshapes-VERSION/; a stray file
# beside them is not the project's, and stays out. The
# same tree gives the same bytes on any machine, in any folder, under any
# umask, locale or time zone: names sorted, owner root, modes 644 and 755,
# every mtime the newest changelog entry's date, gzip without a name or time.
# Usage: scripts/make-orig-tarball.sh [OUTDIR]
set -euo pipefail
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
OUT=$(cd "${1:-$SOURCE/..}" && pwd)
cd "$SOURCE"
export LC_ALL=C TZ=UTC

VERSION=$(sed -n 's/^project(glshapes VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ -n $VERSION ]] || { echo "$0: no version in CMakeLists.txt" >&2; exit 1; }
MTIME=$(dpkg-parsechangelog -l debian/changelog -STimestamp)
command -v git >/dev/null && git rev-parse --git-dir >/dev/null 2>&1 ||
  { echo "$0: the tree's files are listed by git: run it in a git checkout" >&2; exit 1; }

LIST=$(mktemp)
trap 'rm -f "$LIST"' EXIT
# Files, then every folder above them, so that folders have modes of their own.
git ls-files -z | tr '\0' '\n' | grep -v '^debian/' |
  while IFS= read -r FILE; do [[ -f $FILE ]] && printf '%s\n' "$FILE"; done |
  awk '{ print; n = split($0, part, "/"); dir = part[1]; for (i = 2; i < n; i++) { print dir; dir = dir "/" part[i] } if (n > 1) print dir }' |
  sort -u >"$LIST"

TARBALL="$OUT/glshapes_$VERSION.orig.tar.gz"
tar --create --format=gnu --no-recursion --files-from="$LIST" \
  --transform="s,^,glshapes-$VERSION/," --owner=0 --group=0 --numeric-owner \
  --mode='u=rwX,go=rX' --mtime="@$MTIME" | gzip -9n >"$TARBALL.new"
mv "$TARBALL.new" "$TARBALL"
echo "$TARBALL"
