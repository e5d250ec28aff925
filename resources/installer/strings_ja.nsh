; The installer's own texts in Japanese; Modern UI brings the rest.
LangString ModeTitle ${LANG_JAPANESE} "ユーザーの選択"
LangString ModeSubtitle ${LANG_JAPANESE} "Inkwarden をどのユーザー向けにインストールするかを選んでください。"
LangString ModeCurrentUser ${LANG_JAPANESE} "自分だけ(&M) (管理者権限は不要)"
LangString ModeAllUsers ${LANG_JAPANESE} "このコンピューターのすべてのユーザー(&A) (管理者権限が必要)"
LangString NeedsAdministrator ${LANG_JAPANESE} "すべてのユーザー向けに Inkwarden をインストールまたは削除するには、管理者権限が必要です。"
LangString ProgramRunning ${LANG_JAPANESE} "$R8 の Inkwarden が実行中です。作業内容を保存してその Inkwarden のウィンドウを閉じてから、[再試行] をクリックしてください。$\r$\n$\r$\n[キャンセル] をクリックすると、何も変更せずに中止します。"
LangString ProgramRunningUninstall ${LANG_JAPANESE} "$R8 の Inkwarden が実行中です。作業内容を保存してその Inkwarden のウィンドウを閉じてから、[再試行] をクリックしてください。$\r$\n$\r$\n[キャンセル] をクリックすると、何も削除せずに中止します。"
LangString CannotReplace ${LANG_JAPANESE} "$INSTDIR のファイルを置き換えられませんでした。以前のファイルはそのまま残っています。"
LangString CannotRemove ${LANG_JAPANESE} "$INSTDIR から Inkwarden を削除できませんでした。フォルダ内のファイルが別のプログラムで使用中か、アクセスが拒否されています。何も削除していません。"
LangString CannotRemoveEarlier ${LANG_JAPANESE} "$EarlierFolder にある以前の Inkwarden を削除できませんでした。フォルダ内のファイルが別のプログラムで使用中か、アクセスが拒否されています。何も変更していません。"

; Modern UI's stock Japanese texts that do not fit their controls (the folder page's Install button, the
; uninstaller's folder label), and its Uninstall button, which fits only in half-width katakana: words of
; our own, and the sentences that name the buttons.
LangString ^InstallBtn ${LANG_JAPANESE} "開始(&I)"
LangString ^ClickInstall ${LANG_JAPANESE} "「開始」をクリックするとインストールを始めます。"
LangString ^UninstallBtn ${LANG_JAPANESE} "削除(&U)"
LangString ^ClickUninstall ${LANG_JAPANESE} "「削除」をクリックするとアンインストールを始めます。"
LangString ^UninstallingSubText ${LANG_JAPANESE} "フォルダ:"

; The welcome page's stock Japanese text is two long runs without a space, which Wine 10 draws cut at the
; page's edge instead of breaking them: our own words, in lines short enough for the page at any scale.
LangString MUI_TEXT_WELCOME_INFO_TEXT ${LANG_JAPANESE} "セットアップは、Inkwarden の$\r$\nインストールをご案内します。$\r$\n$\r$\n続ける前に、ほかのアプリケーションを$\r$\nすべて終了してください。$\r$\n$\r$\n$_CLICK"
