; Whether the WebView2 Runtime that Moorhaven needs is installed, found the way the
; client's own loader finds it (src/webview2/loader.cpp and loader_rules.cpp): the
; runtime's install record "EBWebView" under EdgeUpdate\ClientState\{channel} in the
; 32-bit registry view, the Stable channel first, then Beta, Dev and Canary, each in
; HKLM before HKCU; the record names a version folder "major.minor.build.patch" of at
; least 86.0.616.0 that holds EBWebView\x64\EmbeddedBrowserWebView.dll.
;
; Without it the installer says so, offers Microsoft's download page (opened with the
; shell, nothing is downloaded here), installs anyway and does not start the client.

!include "LogicLib.nsh"
!include "WordFunc.nsh"

!define WEBVIEW2_DOWNLOAD_PAGE "https://developer.microsoft.com/en-us/microsoft-edge/webview2/"
!define WEBVIEW2_MINIMUM_VERSION "86.0.616.0"

Var WebView2Found

; $R0: a version folder's path -> $R1: 1 when it holds a usable runtime, else 0.
Function WebView2UsableFolder
  Push $R2
  Push $R3
  Push $R4
  Push $R5
  Push $R6
  StrCpy $R1 0
  ; A record written with a trailing separator has no usable folder name.
  StrCpy $R2 $R0 1 -1
  ${If} $R0 == ""
  ${OrIf} $R2 == "\"
  ${OrIf} $R2 == "/"
    Goto done
  ${EndIf}
  ${GetFileName} $R0 $R2
  ; Four decimal numbers, each at least one digit, joined by three dots, nothing else.
  StrCpy $R3 0  ; dots
  StrCpy $R4 0  ; digits since the last dot
  StrCpy $R5 0  ; position
  ${Do}
    StrCpy $R1 $R2 1 $R5
    IntOp $R6 $R1 + 0  ; a digit reads as itself, anything else as 0
    ${If} $R1 == ""
      ${Break}
    ${ElseIf} $R1 == "."
      ${If} $R4 = 0
        StrCpy $R1 0
        Goto done
      ${EndIf}
      IntOp $R3 $R3 + 1
      StrCpy $R4 0
    ${ElseIf} $R6 == $R1
      IntOp $R4 $R4 + 1
    ${Else}
      StrCpy $R1 0
      Goto done
    ${EndIf}
    IntOp $R5 $R5 + 1
  ${Loop}
  StrCpy $R1 0
  ${If} $R3 = 3
  ${AndIf} $R4 > 0
    ${VersionCompare} $R2 "${WEBVIEW2_MINIMUM_VERSION}" $R3
    ${If} $R3 != 2
    ${AndIf} ${FileExists} "$R0\EBWebView\x64\EmbeddedBrowserWebView.dll"
      StrCpy $R1 1
    ${EndIf}
  ${EndIf}
done:
  Pop $R6
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
FunctionEnd

; Looks at one install record, unless a runtime was found already.
!macro WEBVIEW2_LOOK_IN ROOT GUID
  ${If} $WebView2Found != 1
    ReadRegStr $R0 ${ROOT} "Software\Microsoft\EdgeUpdate\ClientState\${GUID}" "EBWebView"
    Call WebView2UsableFolder
    StrCpy $WebView2Found $R1
  ${EndIf}
!macroend

!macro WEBVIEW2_LOOK_IN_CHANNEL GUID
  !insertmacro WEBVIEW2_LOOK_IN HKLM "${GUID}"
  !insertmacro WEBVIEW2_LOOK_IN HKCU "${GUID}"
!macroend

Function FindWebView2Runtime
  Push $R0
  Push $R1
  StrCpy $WebView2Found 0
  ; The runtime's installer writes the 32-bit view; an entry only in the 64-bit one is stale.
  SetRegView 32
  !insertmacro WEBVIEW2_LOOK_IN_CHANNEL "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"  ; Stable
  !insertmacro WEBVIEW2_LOOK_IN_CHANNEL "{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}"  ; Beta
  !insertmacro WEBVIEW2_LOOK_IN_CHANNEL "{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}"  ; Dev
  !insertmacro WEBVIEW2_LOOK_IN_CHANNEL "{65C35B14-6C1D-4122-AC46-7148CC9D6497}"  ; Canary
  SetRegView lastused
  Pop $R1
  Pop $R0
FunctionEnd

; In .onInit: look, and tell the member when the runtime is missing.
!macro WEBVIEW2_RUNTIME_CHECK
  Call FindWebView2Runtime
  ${If} $WebView2Found != 1
    MessageBox MB_YESNO|MB_ICONEXCLAMATION \
      "$(WEBVIEW2_MISSING)" \
      /SD IDNO IDNO +2
    ExecShell "open" "${WEBVIEW2_DOWNLOAD_PAGE}"
  ${EndIf}
!macroend

; The finish page's show function: without the runtime, no "Start" box to tick.
Function WebView2FinishPageShow
  ${If} $WebView2Found != 1
    SendMessage $mui.FinishPage.Run ${BM_SETCHECK} ${BST_UNCHECKED} 0
    ShowWindow $mui.FinishPage.Run ${SW_HIDE}
    SendMessage $mui.FinishPage.Text ${WM_SETTEXT} 0 \
      "STR:$(WEBVIEW2_INSTALLED_WITHOUT)"
  ${EndIf}
FunctionEnd
