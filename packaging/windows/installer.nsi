; The Windows installer: a per-user install (no administrator rights) into the user's
; programs folder, a Start-menu shortcut and an entry in Add/Remove Programs. Removing
; the program keeps the member's profile (the sign-in) unless the member asks otherwise:
; the uninstaller's option, or /REMOVEPROFILE on its command line.
;
; Built by packaging/windows/CMakeLists.txt, which passes every name and the version
; (-D on makensis's command line) from the build's one description of the product:
;   PRODUCT_NAME PUBLISHER VERSION VERSION_QUAD IDENTIFIER EXECUTABLE EXECUTABLE_PATH
;   ICON OUTFILE
;   [WEBVIEW2_LOADER]

; Moorhaven.exe is x64 only, and so is the installer: a 64-bit stub also runs
; in a 64-bit-only Wine.
Target amd64-unicode
SetCompressor /SOLID lzma
; Installed files get the time of their installation: the installer holds no time of
; the build, so two builds of one commit are the same bytes.
SetDateSave off
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${IDENTIFIER}"
!define PROFILE_DIR "$LOCALAPPDATA\${IDENTIFIER}"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT_NAME}.lnk"

Name "${PRODUCT_NAME}"
OutFile "${OUTFILE}"
; FOLDERID_UserProgramFiles: where Windows puts programs installed for one user.
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT_NAME}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT_NAME} ${VERSION}"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT_NAME} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXECUTABLE}"
!define MUI_FINISHPAGE_RUN_TEXT "$(START_CLIENT)"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_SHOW WebView2FinishPageShow
!insertmacro MUI_PAGE_FINISH

!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
; After the pages: it changes the finish page's controls.
!include "webview2_runtime.nsh"
; After the pages too: MUI_LANGUAGE comes last. Every text the installer adds to NSIS's
; own is one of its LangStrings.
!include "languages.nsh"

; A running client holds its executable open, and Windows would refuse to replace or
; delete it, leaving a program half updated or half removed: ask for it to be closed
; first. Silent runs give up at once (exit code 2). The class is the main window's
; (src/win32/window_shell.cpp).
!macro CLOSE_CLIENT_FIRST
  ${Do}
    FindWindow $0 "MoorhavenWindow"
    ${If} $0 = 0
      ${Break}
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "$(CLIENT_RUNNING)" /SD IDCANCEL IDRETRY +2
    Abort
  ${Loop}
!macroend

Function .onInit
  !insertmacro CLOSE_CLIENT_FIRST
  !insertmacro WEBVIEW2_RUNTIME_CHECK
FunctionEnd

Section "${PRODUCT_NAME}" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "/oname=${EXECUTABLE}" "${EXECUTABLE_PATH}"
!ifdef WEBVIEW2_LOADER
  File "/oname=WebView2Loader.dll" "${WEBVIEW2_LOADER}"
!endif
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\${EXECUTABLE}" "" "$INSTDIR\${EXECUTABLE}" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXECUTABLE},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Off unless chosen: the profile holds the member's sign-in and the site's data. It goes
; first, so that an uninstall is over once the program's folder has gone.
Section /o "un.$(PROFILE_SECTION)" UnSecProfile
  RMDir /r "${PROFILE_DIR}"
SectionEnd

Section "un.${PRODUCT_NAME}" UnSecProgram
  SectionIn RO
  Delete "${SHORTCUT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  Delete "$INSTDIR\${EXECUTABLE}"
  Delete "$INSTDIR\WebView2Loader.dll"
  Delete "$INSTDIR\Uninstall.exe"
  ; Last, and only if empty: never take files the member put there.
  RMDir "$INSTDIR"
SectionEnd

Function un.onInit
  !insertmacro CLOSE_CLIENT_FIRST
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVEPROFILE" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${UnSecProfile}
  ${EndIf}
FunctionEnd
