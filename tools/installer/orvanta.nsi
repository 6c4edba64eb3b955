; The installer of Orvanta, built by tools/package.sh:
;   makensis -DDEFINES=<orvanta_consts.nsh> -DSOURCE=<folder of the four files> -DOUTFILE=<setup.exe> orvanta.nsi
; where orvanta_consts.nsh is made by the build from the program's headers: the main window's
; class, the Exit command and the version (ORV_WINDOW_CLASS, IDM_EXIT, ORV_VERSION_TEXT).
; Per machine into Program Files when the user is an administrator, else per user into the
; user's local programs folder; a Start-menu shortcut, an optional start at logon (the user's Run
; key), an entry in the list of installed programs, and an uninstaller. /S installs the
; defaults; /AUTOSTART also chooses the start at logon. A running copy is asked to exit through
; its window before its files are replaced. The program's settings (HKCU\Software\Menkor\
; Orvanta) are never touched by the installation; the uninstaller asks before removing them.
Unicode true
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh

!ifndef DEFINES
  !error "DEFINES is not defined"
!endif
!include "${DEFINES}"
!define VERSION "${ORV_VERSION_TEXT}"
!ifndef SOURCE
  !error "SOURCE is not defined"
!endif
!ifndef OUTFILE
  !define OUTFILE "orvanta-setup.exe"
!endif

!define PRODUCT     "Orvanta"
!define PUBLISHER   "Menkor"
!define UNINSTALL   "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvanta"
!define RUNKEY      "Software\Microsoft\Windows\CurrentVersion\Run"
!define SETTINGS    "Software\Menkor\Orvanta"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
RequestExecutionLevel highest
SetCompressor /SOLID lzma
InstallDir "$PROGRAMFILES\${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}"

Var PerMachine   ; 1: Program Files, the machine's Start menu and list of programs

!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\orvanta.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The pages follow the user's language: Russian for a Russian Windows, English for any other
; (the first language is the one taken when none matches).
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Russian"

LangString SecProgram   ${LANG_RUSSIAN} "Программа"
LangString SecProgram   ${LANG_ENGLISH} "Program"
LangString SecAutostart ${LANG_RUSSIAN} "Запускать при входе в систему"
LangString SecAutostart ${LANG_ENGLISH} "Start at logon"
LangString NotClosed    ${LANG_RUSSIAN} "Запущенная копия Orvanta не завершилась. Завершите её и повторите установку."
LangString NotClosed    ${LANG_ENGLISH} "The running copy of Orvanta did not exit. Exit it and run the setup again."
LangString AskSettings  ${LANG_RUSSIAN} "Удалить и настройки Orvanta (соединения, счётчики, тарифы)?"
LangString AskSettings  ${LANG_ENGLISH} "Also remove the settings of Orvanta (connections, counters, rates)?"

; Asks a running copy to exit through its window, as its Exit menu command would, and waits up
; to 15 s for its window to go. Sets $0 to 1 when no copy runs any more.
!macro EndRunningCopy un
Function ${un}EndRunningCopy
  StrCpy $0 1
  FindWindow $1 "${ORV_WINDOW_CLASS}"
  ${If} $1 == 0
    Return
  ${EndIf}
  System::Call 'user32::GetWindowThreadProcessId(p r1, *i .r2)'
  System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r2) p .r3'   ; SYNCHRONIZE
  SendMessage $1 ${WM_COMMAND} ${IDM_EXIT} 0 /TIMEOUT=5000
  ${If} $3 P<> 0
    System::Call 'kernel32::WaitForSingleObject(p r3, i 15000) i .r4'
    System::Call 'kernel32::CloseHandle(p r3)'
    ${If} $4 <> 0
      StrCpy $0 0
    ${EndIf}
  ${Else}
    ; No handle to wait on: the window going is the sign.
    StrCpy $2 0
    ${Do}
      Sleep 100
      IntOp $2 $2 + 1
      FindWindow $1 "${ORV_WINDOW_CLASS}"
      ${If} $1 == 0
        ${Break}
      ${EndIf}
    ${LoopUntil} $2 >= 150
    ${If} $1 <> 0
      StrCpy $0 0
    ${EndIf}
  ${EndIf}
FunctionEnd
!macroend
!insertmacro EndRunningCopy ""
!insertmacro EndRunningCopy "un."

Section "!$(SecProgram)" SecMain
  SectionIn RO
  Call EndRunningCopy
  ${If} $0 != 1
    MessageBox MB_ICONSTOP|MB_OK "$(NotClosed)" /SD IDOK
    Abort
  ${EndIf}
  SetOutPath "$INSTDIR"
  File "${SOURCE}\orvanta.exe"
  File "${SOURCE}\orvanta0.dll"
  File "${SOURCE}\orvanta1.dll"
  File "${SOURCE}\orvstr.dll"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\orvanta.exe" "" "$INSTDIR\orvanta.exe" 0

  ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
  !macro WriteUninstallEntry ROOT
    WriteRegStr ${ROOT} "${UNINSTALL}" "DisplayName" "${PRODUCT}"
    WriteRegStr ${ROOT} "${UNINSTALL}" "DisplayVersion" "${VERSION}"
    WriteRegStr ${ROOT} "${UNINSTALL}" "Publisher" "${PUBLISHER}"
    WriteRegStr ${ROOT} "${UNINSTALL}" "DisplayIcon" "$INSTDIR\orvanta.exe"
    WriteRegStr ${ROOT} "${UNINSTALL}" "InstallLocation" "$INSTDIR"
    WriteRegStr ${ROOT} "${UNINSTALL}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr ${ROOT} "${UNINSTALL}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD ${ROOT} "${UNINSTALL}" "EstimatedSize" $1
    WriteRegDWORD ${ROOT} "${UNINSTALL}" "NoModify" 1
    WriteRegDWORD ${ROOT} "${UNINSTALL}" "NoRepair" 1
  !macroend
  ${If} $PerMachine == 1
    !insertmacro WriteUninstallEntry HKLM
  ${Else}
    !insertmacro WriteUninstallEntry HKCU
  ${EndIf}
SectionEnd

Section /o "$(SecAutostart)" SecAutostart
  WriteRegStr HKCU "${RUNKEY}" "${PRODUCT}" '"$INSTDIR\orvanta.exe"'
SectionEnd

Function .onInit
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    StrCpy $PerMachine 1
    SetShellVarContext all
    StrCpy $INSTDIR "$PROGRAMFILES\${PRODUCT}"
  ${Else}
    StrCpy $PerMachine 0
    SetShellVarContext current
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
  ${EndIf}
  ; An earlier installation is upgraded where it is.
  ${If} $PerMachine == 1
    ReadRegStr $0 HKLM "${UNINSTALL}" "InstallLocation"
  ${Else}
    ReadRegStr $0 HKCU "${UNINSTALL}" "InstallLocation"
  ${EndIf}
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/AUTOSTART" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecAutostart}
  ${EndIf}
FunctionEnd

; An upgrade without the start at logon chosen removes an earlier choice.
Function .onInstSuccess
  ${IfNot} ${SectionIsSelected} ${SecAutostart}
    DeleteRegValue HKCU "${RUNKEY}" "${PRODUCT}"
  ${EndIf}
FunctionEnd

Function un.onInit
  ; Installed per machine when the machine's list of programs names this folder.
  ReadRegStr $0 HKLM "${UNINSTALL}" "InstallLocation"
  ${If} $0 == $INSTDIR
    StrCpy $PerMachine 1
    SetShellVarContext all
  ${Else}
    StrCpy $PerMachine 0
    SetShellVarContext current
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Call un.EndRunningCopy
  ${If} $0 != 1
    MessageBox MB_ICONSTOP|MB_OK "$(NotClosed)" /SD IDOK
    Abort
  ${EndIf}
  Delete "$INSTDIR\orvanta.exe"
  Delete "$INSTDIR\orvanta0.dll"
  Delete "$INSTDIR\orvanta1.dll"
  Delete "$INSTDIR\orvstr.dll"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegValue HKCU "${RUNKEY}" "${PRODUCT}"
  ${If} $PerMachine == 1
    DeleteRegKey HKLM "${UNINSTALL}"
  ${Else}
    DeleteRegKey HKCU "${UNINSTALL}"
  ${EndIf}
  ; The settings are the user's: kept unless the user says otherwise (and always in silent mode).
  MessageBox MB_ICONQUESTION|MB_YESNO|MB_DEFBUTTON2 "$(AskSettings)" /SD IDNO IDNO keep
    DeleteRegKey HKCU "${SETTINGS}"
    DeleteRegKey /ifempty HKCU "Software\Menkor"
  keep:
SectionEnd
