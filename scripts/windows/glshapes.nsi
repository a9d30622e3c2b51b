; SPDX-License-Identifier: MIT
; The Windows installer: the program, its texture, the licence and the
; short README in a folder of their own, a Start-menu shortcut, an entry
; in the list of installed programs, and an uninstaller that removes
; exactly what was installed. For all users (Program Files, administrator
; rights) or for the current user only (the user's own programs folder,
; no rights asked); /AllUsers and /CurrentUser choose without the page.
; A reinstall goes where the first install went. makensis is given
; VERSION, STAGE (a folder holding the files), ICON and OUTFILE.
; A 64-bit installer for a 64-bit program: it runs where the program does,
; without a 32-bit subsystem.
Target amd64-unicode

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\glshapes"
; The viewer's windows are of this class, which finds a running viewer.
!define VIEWER_CLASS "glshapes.form"

Name "glshapes ${VERSION}"
BrandingText "glshapes ${VERSION}"
OutFile "${OUTFILE}"
SetCompressor /SOLID lzma
; A file that cannot be written (the program in use) stops the install;
; it is never skipped, which would leave the old one in place.
AllowSkipFiles off

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR glshapes
; Where an earlier install went, in the mode it was made in.
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME InstallLocation
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME InstallLocation
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE English

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} ProductName "glshapes"
VIAddVersionKey /LANG=${LANG_ENGLISH} FileDescription "glshapes installer"
VIAddVersionKey /LANG=${LANG_ENGLISH} CompanyName "The glshapes developers"
VIAddVersionKey /LANG=${LANG_ENGLISH} LegalCopyright "Copyright 2026 The glshapes developers, MIT licence"
VIAddVersionKey /LANG=${LANG_ENGLISH} FileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} ProductVersion "${VERSION}"

; A running viewer holds its program open: it is asked to be closed, and
; the user may retry or give up. A silent run gives up at once, with
; status 2, before anything is changed.
!macro CLOSE_VIEWER_FIRST
  ${Do}
    FindWindow $0 "${VIEWER_CLASS}"
    ${If} $0 == 0
      ${Break}
    ${EndIf}
    ${IfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "glshapes is running. Close it, then choose Retry." /SD IDCANCEL IDRETRY`
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${Loop}
!macroend

Function .onInit
  SetRegView 64
  ; A folder given with /D= holds over the mode's own and an earlier
  ; install's.
  StrCpy $1 $INSTDIR
  !insertmacro MULTIUSER_INIT
  ${If} $1 != ""
    StrCpy $INSTDIR $1
  ${EndIf}
  !insertmacro CLOSE_VIEWER_FIRST
FunctionEnd

Function un.onInit
  SetRegView 64
  ; The uninstaller's folder is the install it removes; its mode is the one
  ; whose entry names that folder.
  StrCpy $1 $INSTDIR
  !insertmacro MULTIUSER_UNINIT
  ReadRegStr $2 HKCU "${UNINSTALL_KEY}" InstallLocation
  ${If} $2 == $1
    Call un.MultiUser.InstallMode.CurrentUser
  ${EndIf}
  StrCpy $INSTDIR $1
  !insertmacro CLOSE_VIEWER_FIRST
FunctionEnd

Section "glshapes"
  SetOutPath "$INSTDIR"
  File "${STAGE}\glshapes.exe"
  File "${STAGE}\texture4.bmp"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; Started from the shortcut, the current folder is the program's own.
  CreateShortcut "$SMPROGRAMS\glshapes.lnk" "$INSTDIR\glshapes.exe"
  ; HKLM for all users, HKCU for the current user: the install's mode.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "glshapes"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The glshapes developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\glshapes.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Only the files the installer put there: whatever else the folder holds
; stays, and so does the folder then. The program goes first: where it
; cannot be removed, nothing else is, and the entry that could remove it
; stays listed.
Section "Uninstall"
  Delete "$INSTDIR\glshapes.exe"
  ${If} ${FileExists} "$INSTDIR\glshapes.exe"
    SetErrorLevel 2
    DetailPrint "$INSTDIR\glshapes.exe is in use and was not removed."
    Abort "$INSTDIR\glshapes.exe is in use and was not removed."
  ${EndIf}
  Delete "$INSTDIR\texture4.bmp"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\glshapes.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
