; The installer's own texts in English; Modern UI brings the rest.
LangString ModeTitle ${LANG_ENGLISH} "Choose Users"
LangString ModeSubtitle ${LANG_ENGLISH} "Choose for whom to install Inkwarden."
LangString ModeCurrentUser ${LANG_ENGLISH} "Only for &me (no administrator rights needed)"
LangString ModeAllUsers ${LANG_ENGLISH} "For &all users of this computer (needs administrator rights)"
LangString NeedsAdministrator ${LANG_ENGLISH} "Installing or removing Inkwarden for all users needs administrator rights."
LangString ProgramRunning ${LANG_ENGLISH} "Inkwarden is running from $R8. Save your work and close the windows of that Inkwarden, then click Retry.$\r$\n$\r$\nClick Cancel to stop without changing anything."
LangString ProgramRunningUninstall ${LANG_ENGLISH} "Inkwarden is running from $R8. Save your work and close the windows of that Inkwarden, then click Retry.$\r$\n$\r$\nClick Cancel to stop without removing anything."
LangString CannotReplace ${LANG_ENGLISH} "The files in $INSTDIR could not be replaced. The earlier files have been kept."
LangString CannotRemove ${LANG_ENGLISH} "Inkwarden could not be removed from $INSTDIR: a file there is in use by another program, or access to it is denied. Nothing has been removed."
LangString CannotRemoveEarlier ${LANG_ENGLISH} "The earlier install of Inkwarden in $EarlierFolder could not be removed: a file there is in use by another program, or access to it is denied. Nothing has been changed."

; The uninstaller's stock folder label needs two more pixels than its control has with some fonts (Debian
; 13's at 96 dpi): a shorter word, as in Japanese.
LangString ^UninstallingSubText ${LANG_ENGLISH} "Folder:"
