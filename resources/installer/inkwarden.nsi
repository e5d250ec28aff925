; The Inkwarden installer: NSIS 3 with Modern UI, in English or Japanese after the user's interface language.
; scripts/dist.sh compiles it (makensis -INPUTCHARSET UTF8) with these definitions:
;   VERSION  the program's version, four numbers (the project's one version)
;   STAGE    the folder holding the files to install: the same files as the zip
;   OUTFILE  the installer to write
;   SIGN     optional: a command that signs the file named by its last argument (the uninstaller)
; Command line: /S silent, /D=folder (last, unquoted), /ALLUSERS or /CURRENTUSER to skip the choice.
Unicode true
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma
SetDateSave on
CRCCheck on

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh

!define PRODUCT "Inkwarden"
!define PUBLISHER "Ambervane"
!define EXE "inkwarden.exe"
!define UNINSTALLER "uninstall.exe"
!define SHORTCUT "Inkwarden.lnk"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Inkwarden"
; The main window's class: while a window of it exists, the program's files are in use.
!define WINDOW_CLASS "Penwick"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

!ifdef SIGN
    !uninstfinalize '${SIGN} "%1"' = 0
!endif

Var AllUsers     ; 1: Program Files, the machine's uninstall entry and Start menu
Var ModeFixed    ; 1: /ALLUSERS or /CURRENTUSER was given, so the choice page is not shown
Var FolderGiven  ; 1: /D= was given
Var CreatedFolder
Var RadioCurrentUser
Var RadioAllUsers

!define MUI_ICON "..\inkwarden.ico"
!define MUI_UNICON "..\inkwarden.ico"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
Page custom ModePageShow ModePageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"
!include "strings_en.nsh"
!include "strings_ja.nsh"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}"

; ---- Shared by the installer and the uninstaller ----

; Asks the user to close a running Inkwarden until none is left, or stops (silently: stops at once).
!macro WAIT_FOR_PROGRAM_TO_CLOSE prefix message
Function ${prefix}WaitForProgramToClose
    retry:
    FindWindow $0 "${WINDOW_CLASS}"
    ${If} $0 <> 0
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(${message})" /SD IDCANCEL IDRETRY retry
        SetErrorLevel 2
        Abort
    ${EndIf}
FunctionEnd
!macroend
!insertmacro WAIT_FOR_PROGRAM_TO_CLOSE "" ProgramRunning
!insertmacro WAIT_FOR_PROGRAM_TO_CLOSE "un." ProgramRunningUninstall

!macro IS_ELEVATED result
    System::Call "shell32::IsUserAnAdmin() i .s"
    Pop ${result}
!macroend

; ---- Installer ----

; Sets the shell folders and the registry hive for the mode, and the folder unless /D= chose one: the folder
; of an earlier install of the same mode, so that installing again replaces it in place.
Function ApplyMode
    ${If} $AllUsers = 1
        SetShellVarContext all
    ${Else}
        SetShellVarContext current
    ${EndIf}
    ${If} $FolderGiven <> 1
        ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
        ${If} $0 != ""
            StrCpy $INSTDIR $0
        ${ElseIf} $AllUsers = 1
            StrCpy $INSTDIR "$PROGRAMFILES\${PRODUCT}"
        ${Else}
            StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
        ${EndIf}
    ${EndIf}
FunctionEnd

Function .onInit
    StrCpy $AllUsers 0
    StrCpy $ModeFixed 0
    StrCpy $FolderGiven 0
    StrCpy $CreatedFolder 0
    ; No InstallDir: $INSTDIR holds something here only when /D= gave it.
    ${If} $INSTDIR != ""
        StrCpy $FolderGiven 1
    ${EndIf}
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/ALLUSERS" $R1
    ${IfNot} ${Errors}
        StrCpy $AllUsers 1
        StrCpy $ModeFixed 1
    ${EndIf}
    ClearErrors
    ${GetOptions} $R0 "/CURRENTUSER" $R1
    ${IfNot} ${Errors}
        StrCpy $AllUsers 0
        StrCpy $ModeFixed 1
    ${EndIf}
    ; Without a choice, an existing install for all users (and none for this user) is the one to update.
    ${If} $ModeFixed = 0
        ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
        ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
        ${If} $0 == ""
        ${AndIf} $1 != ""
            StrCpy $AllUsers 1
        ${EndIf}
    ${EndIf}
    ${If} $AllUsers = 1
    ${AndIf} $ModeFixed = 1
        !insertmacro IS_ELEVATED $0
        ${If} $0 = 0
            ${If} ${Silent}
                SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED: run it elevated
                Quit
            ${EndIf}
            MessageBox MB_ICONSTOP "$(NeedsAdministrator)"
            SetErrorLevel 740
            Quit
        ${EndIf}
    ${EndIf}
    Call ApplyMode
FunctionEnd

Function ModePageShow
    ${If} $ModeFixed = 1
        Abort
    ${EndIf}
    !insertmacro MUI_HEADER_TEXT "$(ModeTitle)" "$(ModeSubtitle)"
    nsDialogs::Create 1018
    Pop $0
    ${NSD_CreateRadioButton} 0 10u 100% 14u "$(ModeCurrentUser)"
    Pop $RadioCurrentUser
    ${NSD_AddStyle} $RadioCurrentUser ${WS_GROUP}
    ${NSD_CreateRadioButton} 0 30u 100% 14u "$(ModeAllUsers)"
    Pop $RadioAllUsers
    ${If} $AllUsers = 1
        ${NSD_Check} $RadioAllUsers
    ${Else}
        ${NSD_Check} $RadioCurrentUser
    ${EndIf}
    nsDialogs::Show
FunctionEnd

Function ModePageLeave
    ${NSD_GetState} $RadioAllUsers $0
    ${If} $0 = ${BST_CHECKED}
        !insertmacro IS_ELEVATED $1
        ${If} $1 = 0
            ; Only an elevated copy can write to Program Files: start one for all users and end this one.
            ClearErrors
            ExecShell "runas" "$EXEPATH" "/ALLUSERS"
            ${If} ${Errors}
                MessageBox MB_ICONEXCLAMATION "$(NeedsAdministrator)"
                Abort
            ${EndIf}
            Quit
        ${EndIf}
        StrCpy $AllUsers 1
    ${Else}
        StrCpy $AllUsers 0
    ${EndIf}
    Call ApplyMode
FunctionEnd

; Moves NAME.new into place, keeping the earlier NAME as NAME.old until every file is in place.
!macro PUT_IN_PLACE name
    ${IfNot} ${Errors}
        Delete "$INSTDIR\${name}.old"
        ${If} ${FileExists} "$INSTDIR\${name}"
            Rename "$INSTDIR\${name}" "$INSTDIR\${name}.old"
        ${EndIf}
        ${IfNot} ${Errors}
            Rename "$INSTDIR\${name}.new" "$INSTDIR\${name}"
        ${EndIf}
    ${EndIf}
!macroend

; Undoes PUT_IN_PLACE for NAME: the earlier file comes back, the new one goes.
!macro TAKE_BACK name
    ${If} ${FileExists} "$INSTDIR\${name}.old"
        Delete "$INSTDIR\${name}"
        Rename "$INSTDIR\${name}.old" "$INSTDIR\${name}"
    ${ElseIfNot} ${FileExists} "$INSTDIR\${name}.new"
        Delete "$INSTDIR\${name}" ; put in place where there was no earlier file
    ${EndIf}
    Delete "$INSTDIR\${name}.new"
!macroend

!macro FOR_EACH_FILE macro
    !insertmacro ${macro} "inkwarden.exe"
    !insertmacro ${macro} "README.txt"
    !insertmacro ${macro} "README_ja.txt"
    !insertmacro ${macro} "LICENSE.txt"
    !insertmacro ${macro} "THIRD-PARTY.txt"
    !insertmacro ${macro} "${UNINSTALLER}"
!macroend

!macro DELETE_OLD name
    Delete /REBOOTOK "$INSTDIR\${name}.old"
!macroend

Section "Inkwarden" SectionMain
    SectionIn RO
    Call WaitForProgramToClose
    ${IfNot} ${FileExists} "$INSTDIR\*.*"
        StrCpy $CreatedFolder 1
    ${EndIf}
    ; Every new file is written beside the one it replaces first, and only then swapped in, so a failure
    ; leaves the earlier install (or no folder at all) as it was, never a mixture.
    SetOutPath "$INSTDIR"
    SetOverwrite on
    AllowSkipFiles off
    ClearErrors
    File "/oname=inkwarden.exe.new" "${STAGE}\inkwarden.exe"
    File "/oname=README.txt.new" "${STAGE}\README.txt"
    File "/oname=README_ja.txt.new" "${STAGE}\README_ja.txt"
    File "/oname=LICENSE.txt.new" "${STAGE}\LICENSE.txt"
    File "/oname=THIRD-PARTY.txt.new" "${STAGE}\THIRD-PARTY.txt"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}.new"
    !insertmacro FOR_EACH_FILE PUT_IN_PLACE
    ${If} ${Errors}
        !insertmacro FOR_EACH_FILE TAKE_BACK
        DetailPrint "$(CannotReplace)"
        MessageBox MB_ICONSTOP "$(CannotReplace)" /SD IDOK
        SetErrorLevel 2
        Abort
    ${EndIf}
    !insertmacro FOR_EACH_FILE DELETE_OLD

    CreateShortcut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0

    SectionGetSize ${SectionMain} $0
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

!macro DELETE_NEW name
    Delete "$INSTDIR\${name}.new"
!macroend

Function .onInstFailed
    !insertmacro FOR_EACH_FILE DELETE_NEW
    ${If} $CreatedFolder = 1
        RMDir "$INSTDIR" ; only when empty
    ${EndIf}
FunctionEnd

; ---- Uninstaller ----

Function un.onInit
    ; The install is for all users when the machine's entry names this folder.
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == $INSTDIR
        SetShellVarContext all
        !insertmacro IS_ELEVATED $1
        ${If} $1 = 0
            ${If} ${Silent}
                SetErrorLevel 740
                Quit
            ${EndIf}
            ClearErrors
            ExecShell "runas" "$INSTDIR\${UNINSTALLER}"
            ${If} ${Errors}
                MessageBox MB_ICONSTOP "$(NeedsAdministrator)"
                SetErrorLevel 740
            ${EndIf}
            Quit
        ${EndIf}
    ${Else}
        SetShellVarContext current
    ${EndIf}
FunctionEnd

!macro DELETE_INSTALLED name
    Delete /REBOOTOK "$INSTDIR\${name}"
!macroend

; Removes exactly what the installer put there: files the user added, the folder holding them, and the
; settings under HKCU\Software\Ambervane\Inkwarden stay.
Section "Uninstall"
    Call un.WaitForProgramToClose
    !insertmacro FOR_EACH_FILE DELETE_INSTALLED
    ; The shortcut and the entry belong to this folder's install only when the entry says so.
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == $INSTDIR
        Delete "$SMPROGRAMS\${SHORTCUT}"
        DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    ${EndIf}
    RMDir "$INSTDIR" ; only when empty
SectionEnd
