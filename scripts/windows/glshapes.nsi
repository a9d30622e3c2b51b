; SPDX-License-Identifier: MIT
; The Windows installer: the program, its texture, the licence and the
; short README under Program Files, a Start-menu shortcut, an entry in
; the list of installed programs, and an uninstaller that removes exactly
; what was installed. makensis is given VERSION, STAGE (a folder holding
; the files) and OUTFILE.
; A 64-bit installer for a 64-bit program: it runs where the program does,
; without a 32-bit subsystem.
Target amd64-unicode

Name "glshapes ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\glshapes"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\glshapes"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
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
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "glshapes"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The glshapes developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\glshapes.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only the files the installer put there: whatever else the folder holds
; stays, and so does the folder then.
Section "Uninstall"
  Delete "$INSTDIR\glshapes.exe"
  Delete "$INSTDIR\texture4.bmp"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\glshapes.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
