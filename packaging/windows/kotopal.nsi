; The Kotopal installer: puts the program into Program Files, a Start menu entry and (if the
; teacher wants) a desktop shortcut, and an uninstaller listed in Windows' apps list. The
; uninstaller removes the installed files one by one and never the teacher's own files, which an
; installed copy keeps in %APPDATA%\Kotopal.
; makensis -INPUTCHARSET UTF8 -DVERSION=x.y.z -DDIST=<dist folder> -DICON=<kotopal.ico> kotopal.nsi
; A 64-bit installer for the 64-bit program: it runs where the program can (a 32-bit stub
; needs the 32-bit subsystem, which a Windows on ARM or a trimmed system image may lack).
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma
; A file that cannot be written (a copy of Kotopal still running) is retried or the install
; cancelled, never skipped: a silent install that skipped one would leave a broken program.
AllowSkipFiles off

!include "MUI2.nsh"
!include "x64.nsh"

!define PRODUCT "Kotopal"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kotopal"

Name "${PRODUCT} ${VERSION}"
OutFile "${DIST}\Kotopal-setup.exe"
InstallDir "$PROGRAMFILES64\Kotopal"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1041 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1041 "FileDescription" "${PRODUCT} セットアップ"
VIAddVersionKey /LANG=1041 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1041 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1041 "LegalCopyright" "${PRODUCT}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "Kotopal は 64 ビット版の Windows 10／11 で動きます。"
    Abort
  ${EndIf}
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

; No "start Kotopal" on the last page: the installer runs with administrator rights, and so
; would the program it started.
Section "Kotopal 本体" SecProgram
  SectionIn RO
  !include "${DIST}\install-files.nsh"
  SetOutPath "$INSTDIR"
  ; The mark of an installed copy: it keeps the teacher's files in %APPDATA%\Kotopal, also when
  ; started with administrator rights (which could write Program Files).
  FileOpen $0 "$INSTDIR\kotopal-installed.txt" w
  FileWrite $0 "Kotopal ${VERSION} (installed)$\r$\n"
  FileClose $0
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Kotopal.lnk" "$INSTDIR\Kotopal.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Kotopal.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "デスクトップにショートカットを作る" SecDesktop
  CreateShortcut "$DESKTOP\Kotopal.lnk" "$INSTDIR\Kotopal.exe"
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "Kotopal のプログラムと文例のファイル"
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} "デスクトップに Kotopal のアイコンを置きます"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Section "Uninstall"
  ; Only what the installer put here. The teacher's files (%APPDATA%\Kotopal) stay.
  !include "${DIST}\uninstall-files.nsh"
  Delete "$INSTDIR\kotopal-installed.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Kotopal.lnk"
  Delete "$DESKTOP\Kotopal.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
