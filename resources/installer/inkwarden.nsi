; The Inkwarden installer: NSIS 3 with Modern UI, in English or Japanese after the user's interface language.
; scripts/dist.sh compiles it (makensis -INPUTCHARSET UTF8) with these definitions:
;   VERSION  the program's version, four numbers (the project's one version)
;   STAGE    the folder holding the files to install: the same files as the zip
;   OUTFILE  the installer to write
;   SIGN     optional: a command that signs the file named by its last argument (the uninstaller)
; Command line: /S silent, /D=folder (last, unquoted), /ALLUSERS or /CURRENTUSER to skip the choice.
; Exit codes of the installer and the uninstaller: 0 done, 1 cancelled by the user, 2 refused or failed (the
; program is running from the folder, a file is in use or access is denied: nothing was changed), 740 needs
; administrator rights.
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
; "Open with": the program as an application of its own, a ProgID that no file type has as its default,
; and the name that Run and `start` find.
!define APP_KEY "Software\Classes\Applications\${EXE}"
!define PROGID "Inkwarden.txt"
!define PROGID_KEY "Software\Classes\${PROGID}"
!define APP_PATH_KEY "Software\Microsoft\Windows\CurrentVersion\App Paths\${EXE}"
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
Var CreatedFolder ; the highest folder of $INSTDIR that this install creates, or empty
Var EarlierFolder ; an earlier install of the same mode in another folder, removed before this one is put in place
Var PutFailed     ; 1: a new file could not be written or put in place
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

; FileIdentity: the volume and file index of a path (on the stack), which name one file however the path
; spells it (case, short names, links); empty when it cannot be opened.
!macro FILE_IDENTITY prefix
Function ${prefix}FileIdentity
    Exch $0
    Push $1
    Push $2
    Push $3
    Push $4
    ; FILE_READ_ATTRIBUTES, shared for all, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS (folders too)
    System::Call 'kernel32::CreateFileW(w r0, i 0x80, i 7, p 0, i 3, i 0x02000000, p 0) p.r1'
    StrCpy $0 ""
    ${If} $1 P<> -1
        System::Call '*(&i52) p.r2' ; BY_HANDLE_FILE_INFORMATION, its times read as pairs of DWORDs
        System::Call 'kernel32::GetFileInformationByHandle(p r1, p r2) i.r3'
        ${If} $3 <> 0
            System::Call '*$2(i, i, i, i, i, i, i, i .r3, i, i, i, i .r4, i .r0)'
            StrCpy $0 "$3:$4:$0"
        ${EndIf}
        System::Free $2
        System::Call 'kernel32::CloseHandle(p r1)'
    ${EndIf}
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Exch $0
FunctionEnd
!macroend
!insertmacro FILE_IDENTITY ""
!insertmacro FILE_IDENTITY "un."

; ProgramRunningFrom: 1 when a window of the program belongs to a copy started from FOLDER\inkwarden.exe
; (on the stack), else 0. Copies elsewhere, such as an unpacked zip, are not this install's and do not count;
; a copy whose file cannot be read counts, since it might be.
!macro PROGRAM_RUNNING_FROM prefix
Function ${prefix}ProgramRunningFrom
    Exch $0
    Push $1
    Push $2
    Push $3
    Push $4
    Push $5
    Push "$0\${EXE}"
    Call ${prefix}FileIdentity
    Pop $5
    StrCpy $0 0
    StrCpy $1 0
    ${If} $5 != ""
        ${Do}
            System::Call 'user32::FindWindowExW(p 0, p r1, w "${WINDOW_CLASS}", p 0) p.r1'
            ${If} $1 P= 0
                ${ExitDo}
            ${EndIf}
            System::Call 'user32::GetWindowThreadProcessId(p r1, *i .r2)'
            System::Call 'kernel32::OpenProcess(i 0x1000, i 0, i r2) p.r3' ; PROCESS_QUERY_LIMITED_INFORMATION
            StrCpy $4 ""
            ${If} $3 P<> 0
                System::Call 'kernel32::QueryFullProcessImageNameW(p r3, i 0, w .r4, *i ${NSIS_MAX_STRLEN})'
                System::Call 'kernel32::CloseHandle(p r3)'
            ${EndIf}
            ${If} $4 == ""
                StrCpy $0 1
                ${ExitDo}
            ${EndIf}
            Push $4
            Call ${prefix}FileIdentity
            Pop $4
            ${If} $4 == ""
            ${OrIf} $4 == $5
                StrCpy $0 1
                ${ExitDo}
            ${EndIf}
        ${Loop}
    ${EndIf}
    Pop $5
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Exch $0
FunctionEnd
!macroend
!insertmacro PROGRAM_RUNNING_FROM ""
!insertmacro PROGRAM_RUNNING_FROM "un."

; WaitForProgramToClose: asks the user to close the program running from FOLDER (on the stack; the message
; names it as $R8) until it has ended, or stops (silently: stops at once).
!macro WAIT_FOR_PROGRAM_TO_CLOSE prefix message
Function ${prefix}WaitForProgramToClose
    Exch $R8
    Push $0
    retry:
    Push $R8
    Call ${prefix}ProgramRunningFrom
    Pop $0
    ${If} $0 = 1
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(${message})" /SD IDCANCEL IDRETRY retry
        SetErrorLevel 2
        Abort
    ${EndIf}
    Pop $0
    Pop $R8
FunctionEnd
!macroend
!insertmacro WAIT_FOR_PROGRAM_TO_CLOSE "" ProgramRunning
!insertmacro WAIT_FOR_PROGRAM_TO_CLOSE "un." ProgramRunningUninstall

; The file types the program offers itself for under "Open with", never as their default.
!macro FOR_EACH_TYPE macro
    !insertmacro ${macro} ".txt"
    !insertmacro ${macro} ".log"
    !insertmacro ${macro} ".ini"
    !insertmacro ${macro} ".inf"
    !insertmacro ${macro} ".cfg"
    !insertmacro ${macro} ".conf"
    !insertmacro ${macro} ".csv"
    !insertmacro ${macro} ".tsv"
    !insertmacro ${macro} ".md"
    !insertmacro ${macro} ".xml"
    !insertmacro ${macro} ".json"
    !insertmacro ${macro} ".yml"
    !insertmacro ${macro} ".yaml"
    !insertmacro ${macro} ".toml"
    !insertmacro ${macro} ".reg"
    !insertmacro ${macro} ".nfo"
!macroend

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
    StrCpy $CreatedFolder ""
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

; Moves NAME.new into place, keeping the earlier NAME as NAME.old until every file is in place. A failure
; is kept in $PutFailed at once: reading the error flag clears it, so the next file's check would hide it.
!macro PUT_IN_PLACE name
    ${If} $PutFailed = 0
        Delete "$INSTDIR\${name}.old"
        ClearErrors
        ${If} ${FileExists} "$INSTDIR\${name}"
            Rename "$INSTDIR\${name}" "$INSTDIR\${name}.old"
        ${EndIf}
        ${If} ${Errors}
            StrCpy $PutFailed 1
        ${Else}
            Rename "$INSTDIR\${name}.new" "$INSTDIR\${name}"
            ${If} ${Errors}
                StrCpy $PutFailed 1
            ${EndIf}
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

!macro REGISTER_TYPE ext
    WriteRegStr SHCTX "${APP_KEY}\SupportedTypes" "${ext}" ""
    WriteRegNone SHCTX "Software\Classes\${ext}\OpenWithProgids" "${PROGID}"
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

; $EarlierFolder: the folder of this mode's install when it is not the one being installed into (the folder
; page or /D= chose another); else empty.
Function FindEarlierInstall
    StrCpy $EarlierFolder ""
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == ""
    ${OrIfNot} ${FileExists} "$0\${UNINSTALLER}"
        Return
    ${EndIf}
    Push "$0\${UNINSTALLER}"
    Call FileIdentity
    Pop $1
    Push "$INSTDIR\${UNINSTALLER}"
    Call FileIdentity
    Pop $2
    ${If} $1 == ""
        StrCpy $1 $0 ; not readable: told apart by name
        StrCpy $2 $INSTDIR
    ${EndIf}
    ${If} $1 != $2
        StrCpy $EarlierFolder $0
    ${EndIf}
FunctionEnd

; Removes the install in $EarlierFolder with its own uninstaller, silently, keeping the settings as every
; uninstall does. It runs from a copy here and is told its folder with _?=, so that it ends only when it is
; done and can remove its own file and folder; an uninstaller of any earlier version works so. When it
; refuses or fails, it has removed nothing: the new files go too, and the installer stops.
Function RemoveEarlierInstall
    InitPluginsDir
    StrCpy $0 "not started"
    ClearErrors
    CopyFiles /SILENT "$EarlierFolder\${UNINSTALLER}" "$PLUGINSDIR\earlier-${UNINSTALLER}"
    ${IfNot} ${Errors}
        ExecWait '"$PLUGINSDIR\earlier-${UNINSTALLER}" /S _?=$EarlierFolder' $0
    ${EndIf}
    Delete "$PLUGINSDIR\earlier-${UNINSTALLER}"
    ${If} $0 != 0
        MessageBox MB_ICONSTOP "$(CannotRemoveEarlier)" /SD IDOK
        SetErrorLevel 2
        Abort
    ${EndIf}
FunctionEnd

Function RegisterOpenWith
    WriteRegStr SHCTX "${APP_KEY}" "FriendlyAppName" "${PRODUCT}"
    WriteRegStr SHCTX "${APP_KEY}\shell\open\command" "" '"$INSTDIR\${EXE}" "%1"'
    !insertmacro FOR_EACH_TYPE REGISTER_TYPE
    WriteRegStr SHCTX "${PROGID_KEY}" "" "Text Document"
    WriteRegStr SHCTX "${PROGID_KEY}\DefaultIcon" "" "$INSTDIR\${EXE},0"
    WriteRegStr SHCTX "${PROGID_KEY}\shell\open\command" "" '"$INSTDIR\${EXE}" "%1"'
    WriteRegStr SHCTX "${APP_PATH_KEY}" "" "$INSTDIR\${EXE}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)' ; SHCNE_ASSOCCHANGED
FunctionEnd

Section "Inkwarden" SectionMain
    SectionIn RO
    Push $INSTDIR
    Call WaitForProgramToClose
    Call FindEarlierInstall
    ${If} $EarlierFolder != ""
        Push $EarlierFolder
        Call WaitForProgramToClose
    ${EndIf}
    StrCpy $0 $INSTDIR
    ${DoUntil} ${FileExists} "$0\*.*"
        StrCpy $CreatedFolder $0
        ${GetParent} $0 $0
    ${LoopUntil} $0 == ""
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
    StrCpy $PutFailed 0
    ${If} ${Errors}
        StrCpy $PutFailed 1
    ${EndIf}
    ; An install in another folder goes first, so that no install is left behind without an entry; the new
    ; files are already written, so that a folder that cannot be written to stops before anything is removed.
    ${If} $PutFailed = 0
    ${AndIf} $EarlierFolder != ""
        Call RemoveEarlierInstall
    ${EndIf}
    !insertmacro FOR_EACH_FILE PUT_IN_PLACE
    ${If} $PutFailed = 1
        !insertmacro FOR_EACH_FILE TAKE_BACK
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
    ; _?= runs the uninstaller in place rather than from a copy that outlives it: whoever runs these strings
    ; waits for the uninstall to end and gets its result.
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}" _?=$INSTDIR'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S _?=$INSTDIR'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    Call RegisterOpenWith
SectionEnd

!macro DELETE_NEW name
    Delete "$INSTDIR\${name}.new"
!macroend

; A failed install takes back the folders it made (each only when empty), its own current folder first.
Function .onInstFailed
    !insertmacro FOR_EACH_FILE DELETE_NEW
    ${If} $CreatedFolder != ""
        SetOutPath $TEMP
        StrCpy $0 $INSTDIR
        ${Do}
            RMDir $0
            ${If} $0 == $CreatedFolder
                ${ExitDo}
            ${EndIf}
            ${GetParent} $0 $0
        ${LoopUntil} $0 == ""
    ${EndIf}
FunctionEnd

; ---- Uninstaller ----

Var InPlace ; 1: this uninstaller runs from its own file in the install (the entry's strings start it so)

; Started as a copy in the temporary folder by an uninstaller that ran in place: waits until that one has
; ended, then removes its file, if it is still the same file (an install made since keeps its own), and the
; folder when empty.
Function un.RemoveAfterExit
    ${GetOptions} $R0 "/REMOVE-AFTER=" $1
    ${GetOptions} $R0 "/IDENTITY=" $2
    System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r1) p.r3' ; SYNCHRONIZE
    ${If} $3 P<> 0
        System::Call 'kernel32::WaitForSingleObject(p r3, i 60000)'
        System::Call 'kernel32::CloseHandle(p r3)'
    ${EndIf}
    Push "$INSTDIR\${UNINSTALLER}"
    Call un.FileIdentity
    Pop $4
    ${If} $4 == $2
        SetOutPath $TEMP
        Delete "$INSTDIR\${UNINSTALLER}"
        RMDir "$INSTDIR"
    ${EndIf}
    Delete /REBOOTOK "$EXEPATH"
FunctionEnd

Function un.onInit
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/REMOVE-AFTER=" $1
    ${IfNot} ${Errors}
        Call un.RemoveAfterExit
        Quit
    ${EndIf}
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
            ; An elevated copy does the work, in place like this one, and is waited for; its result shows in
            ; the machine's entry, which it removes exactly when it has removed the install.
            ClearErrors
            ExecShellWait "runas" "$INSTDIR\${UNINSTALLER}" "_?=$INSTDIR"
            ${If} ${Errors}
                MessageBox MB_ICONSTOP "$(NeedsAdministrator)"
                SetErrorLevel 740
                Quit
            ${EndIf}
            ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
            ${If} $0 == $INSTDIR
                SetErrorLevel 2
            ${EndIf}
            Quit
        ${EndIf}
    ${Else}
        SetShellVarContext current
    ${EndIf}
FunctionEnd

; Every file is first renamed aside: one that is in use or denied stops the uninstall before anything is
; removed, and the names go back. The uninstaller's own file, when it runs from it, cannot be renamed (it
; is held open) and is dealt with last.
!macro SET_ASIDE name
    !if "${name}" == "${UNINSTALLER}"
        ${If} $InPlace = 0
    !endif
    ${If} ${FileExists} "$INSTDIR\${name}"
        Delete "$INSTDIR\${name}.removing"
        Rename "$INSTDIR\${name}" "$INSTDIR\${name}.removing"
    ${EndIf}
    !if "${name}" == "${UNINSTALLER}"
        ${EndIf}
    !endif
!macroend

!macro PUT_BACK name
    ${If} ${FileExists} "$INSTDIR\${name}.removing"
        Rename "$INSTDIR\${name}.removing" "$INSTDIR\${name}"
    ${EndIf}
!macroend

!macro REMOVE_SET_ASIDE name
    Delete /REBOOTOK "$INSTDIR\${name}.removing"
!macroend

!macro UNREGISTER_TYPE ext
    DeleteRegValue SHCTX "Software\Classes\${ext}\OpenWithProgids" "${PROGID}"
    DeleteRegKey /ifnosubkeys /ifnovalues SHCTX "Software\Classes\${ext}\OpenWithProgids"
    DeleteRegKey /ifnosubkeys /ifnovalues SHCTX "Software\Classes\${ext}"
!macroend

; Exactly what RegisterOpenWith wrote, and the keys above it that are left empty.
Function un.UnregisterOpenWith
    DeleteRegKey SHCTX "${APP_KEY}"
    DeleteRegKey /ifnosubkeys /ifnovalues SHCTX "Software\Classes\Applications"
    DeleteRegKey SHCTX "${PROGID_KEY}"
    !insertmacro FOR_EACH_TYPE UNREGISTER_TYPE
    DeleteRegKey SHCTX "${APP_PATH_KEY}"
    DeleteRegKey /ifnosubkeys /ifnovalues SHCTX "Software\Microsoft\Windows\CurrentVersion\App Paths"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)' ; SHCNE_ASSOCCHANGED
FunctionEnd

; The one file a running program cannot remove is its own: a copy of this uninstaller in the temporary
; folder removes it, and the folder, as soon as this one has ended.
Function un.RemoveOwnFileAfterExit
    Push "$EXEPATH"
    Call un.FileIdentity
    Pop $1
    System::Call 'kernel32::GetCurrentProcessId() i.r2'
    StrCpy $3 "$TEMP\Inkwarden-uninstall-$2.exe"
    ClearErrors
    CopyFiles /SILENT "$EXEPATH" $3
    ${IfNot} ${Errors}
        Exec '"$3" /REMOVE-AFTER=$2 /IDENTITY=$1 _?=$INSTDIR'
    ${EndIf}
FunctionEnd

; Removes exactly what the installer put there: files the user added, the folder holding them, and the
; settings under HKCU\Software\Ambervane\Inkwarden stay.
Section "Uninstall"
    Push $INSTDIR
    Call un.WaitForProgramToClose
    Push "$EXEPATH"
    Call un.FileIdentity
    Pop $0
    Push "$INSTDIR\${UNINSTALLER}"
    Call un.FileIdentity
    Pop $1
    StrCpy $InPlace 0
    ${If} $0 != ""
    ${AndIf} $0 == $1
        StrCpy $InPlace 1
    ${EndIf}
    ClearErrors
    !insertmacro FOR_EACH_FILE SET_ASIDE
    ${If} ${Errors}
        !insertmacro FOR_EACH_FILE PUT_BACK
        MessageBox MB_ICONSTOP "$(CannotRemove)" /SD IDOK
        SetErrorLevel 2
        Abort
    ${EndIf}
    ; The shortcut and the registry entries belong to this folder's install only when the entry says so.
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == $INSTDIR
        Delete "$SMPROGRAMS\${SHORTCUT}"
        Call un.UnregisterOpenWith
        DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    ${EndIf}
    !insertmacro FOR_EACH_FILE REMOVE_SET_ASIDE
    ${If} $InPlace = 1
        Call un.RemoveOwnFileAfterExit
    ${EndIf}
    SetOutPath $TEMP ; a process's current folder cannot be removed
    RMDir "$INSTDIR" ; only when empty
SectionEnd
