; The installer's own texts in English; Modern UI brings the rest.
LangString ModeTitle ${LANG_ENGLISH} "Choose Users"
LangString ModeSubtitle ${LANG_ENGLISH} "Choose for whom to install Inkwarden."
LangString ModeCurrentUser ${LANG_ENGLISH} "Only for &me (no administrator rights needed)"
LangString ModeAllUsers ${LANG_ENGLISH} "For &all users of this computer (needs administrator rights)"
LangString NeedsAdministrator ${LANG_ENGLISH} "Installing or removing Inkwarden for all users needs administrator rights."
LangString ProgramRunning ${LANG_ENGLISH} "Inkwarden is running. Save your work and close every Inkwarden window, then click Retry.$\r$\n$\r$\nClick Cancel to stop without changing anything."
LangString ProgramRunningUninstall ${LANG_ENGLISH} "Inkwarden is running. Save your work and close every Inkwarden window, then click Retry.$\r$\n$\r$\nClick Cancel to stop without removing anything."
LangString CannotReplace ${LANG_ENGLISH} "The files in $INSTDIR could not be replaced. The earlier files have been kept."
