#pragma once
// Resource and control ids of inkwarden.exe. Included by the .rc files and by the C++ code, so only plain
// #defines live here. Each area keeps its ids in its own section; append a new section for a new area.

// ---- Main window: menu, accelerators, icon, status bar ----
#define IDR_MAINMENU 513
#define IDR_ACCELERATORS 515
#define IDI_INKWARDEN 521
#define IDC_STATUSBAR 337

// ---- Menu commands (low word of WM_COMMAND) ----
// File
#define IDM_NEW 256
#define IDM_NEWWINDOW 257
#define IDM_OPEN 258
#define IDM_SAVE 259
#define IDM_SAVEAS 260
#define IDM_PRINT 261
#define IDM_PAGESETUP 262
#define IDM_EXIT 264
// Edit
#define IDM_UNDO 272
#define IDM_CUT 273
#define IDM_COPY 274
#define IDM_PASTE 275
#define IDM_DELETE 276
#define IDM_SELECTALL 278
#define IDM_TIMEDATE 279
#define IDM_FIND 288
#define IDM_FINDNEXT 289
#define IDM_REPLACE 290
#define IDM_GOTO 291
#define IDM_FINDPREVIOUS 292 // Shift+F3 only: no menu item
#define IDM_CYCLICREPLACE 527
#define IDM_GENERATEGUID 528
#define IDM_MULTIPLEREPLACE 529
// Format
#define IDM_WORDWRAP 281
#define IDM_FONT 320
// View
#define IDM_STATUSBAR 336
#define IDM_ZOOMIN 344
#define IDM_ZOOMOUT 345
#define IDM_ZOOMRESET 346
// Help
#define IDM_OPENREADME 304
#define IDM_ABOUT 309

// ---- String table (the same ids in English and Japanese) ----
#define IDS_DEFAULT_HEADER 352
#define IDS_DEFAULT_FOOTER 353
#define IDS_PROGRAM_NAME 368
#define IDS_ERROR_CAPTION 369
#define IDS_UNTITLED 372
#define IDS_FILTER_ALL_FILES 373
#define IDS_FILTER_TEXT_FILES 374
#define IDS_ASK_CREATE_FILE 377
#define IDS_ASK_SAVE_CHANGES 378
#define IDS_FILE_NOT_FOUND 379
#define IDS_CANNOT_FIND 381
// Encoding names: IDS_ENCODING_FIRST + a TextEncoding value.
#define IDS_ENCODING_FIRST 384
#define IDS_ENCODING_ANSI 384
#define IDS_ENCODING_UTF16LE 385
#define IDS_ENCODING_UTF16BE 386
#define IDS_ENCODING_UTF8 387
#define IDS_ENCODING_UTF8BOM 388
// Line-ending names: IDS_LINE_ENDING_FIRST + a LineEnding value.
#define IDS_LINE_ENDING_FIRST 389
#define IDS_LINE_ENDING_CRLF 389
#define IDS_LINE_ENDING_LF 390
#define IDS_LINE_ENDING_CR 391
#define IDS_STATUS_POSITION 392
#define IDS_CANNOT_PRINT 393
#define IDS_DEFAULT_FONT_FACE 394
#define IDS_LINE_OUT_OF_RANGE 395
#define IDS_PRINT_PRINTING 396
#define IDS_PRINT_CANCELING 397
#define IDS_PRINT_DONE 398
#define IDS_PRINT_CANCELED 399
#define IDS_PRINT_FAILED 400
#define IDS_INVALID_REGEX 401
#define IDS_CYCLIC_TOO_FEW 402
#define IDS_CYCLIC_PREVIEW 403
#define IDS_ABOUT_TEXT 404
#define IDS_README_NAME 405
#define IDS_MULTIPLE_TOO_FEW 406
#define IDS_MULTIPLE_CONFLICT 407
// The end of a long Cyclic Replace chain in the Info box: how many items it leaves out.
#define IDS_CYCLIC_MORE 470
// Failures the program raises itself, and the question before an ANSI save that would lose characters.
#define IDS_FILE_TOO_LARGE 416
#define IDS_PATH_TOO_LONG 417
#define IDS_ANSI_LOSES_CHARACTERS 418
// A batch list whose pattern the library refuses as too large; a page whose margins leave no room to print.
#define IDS_BATCH_LIST_TOO_LONG 419
#define IDS_PRINT_NO_ROOM 420
// The zoom part of the status bar: "%d%%" takes the zoom in percent.
#define IDS_STATUS_ZOOM 440
// The open file changed by another program ("%s" is its full path): changed while the document here is
// unchanged or changed, deleted or moved, and changed since it was read when the document is saved.
#define IDS_FILE_CHANGED_RELOAD 441
#define IDS_FILE_CHANGED_RELOAD_LOSING 442
#define IDS_FILE_DELETED 443
#define IDS_FILE_CHANGED_OVERWRITE 444

// ---- Go To dialog ----
#define IDD_GOTO 519
#define IDC_GOTO_LABEL 341
#define IDC_GOTO_LINE 520

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// ---- Page setup dialog template and print progress dialog (print) ----
#define IDD_PAGESETUP 514
#define IDC_PAGESETUP_HELP 9 // IDHELP: the platform's dialog leaves it alone, the hook answers it
#define IDC_PAGESETUP_HEADER_LABEL 320
#define IDC_PAGESETUP_HEADER 321
#define IDC_PAGESETUP_FOOTER_LABEL 322
#define IDC_PAGESETUP_FOOTER 323
#define IDD_PRINTING 523
#define IDC_PRINTING_STATUS 524
#define IDC_PRINTING_FILE 525
#define IDC_PRINTING_PAGE 526

// ---- Save As child template (document) ----
#define IDD_SAVE_ENCODING 516
#define IDC_SAVE_ENCODING_LABEL 341
#define IDC_SAVE_LINE_ENDING_LABEL 342
#define IDC_SAVE_ENCODING_LIST 517    // item index = TextEncoding value
#define IDC_SAVE_LINE_ENDING_LIST 518 // item index = LineEnding value

// ---- Recovery of unsaved text (document) ----
// The question at start-up: the document's path or "Untitled", then the local time of the text.
#define IDS_ASK_RECOVER 409

// ---- Find and Replace templates (search) ----
#define IDD_FIND 524
#define IDD_REPLACE 525
#define IDC_FIND_WHAT 1152
#define IDC_REPLACE_WITH 1153
#define IDC_FIND_REPLACE 1024
#define IDC_FIND_REPLACE_ALL 1025
#define IDC_FIND_MATCH_CASE 1040
#define IDC_FIND_WHOLE_WORD 1041
#define IDC_FIND_USE_REGEX 1042
#define IDC_FIND_WRAP_AROUND 1110
#define IDC_FIND_UP 1056
#define IDC_FIND_DOWN 1057
// The library gave up on a search (a resource limit): "%s" is the library's text.
#define IDS_SEARCH_STOPPED 408
// The library refused the replacement text: "%s" is the replacement; the library's text follows it.
#define IDS_INVALID_REPLACEMENT 421

// ---- Cyclic Replace and Replace multiple at once dialogs (batch) ----
#define IDD_CYCLIC_REPLACE 526
#define IDD_ADD_ITEM 527
#define IDD_MULTIPLE_REPLACE 528
#define IDD_ADD_PAIR 529
// IDD_CYCLIC_REPLACE and IDD_MULTIPLE_REPLACE share their controls.
#define IDC_BATCH_ADD 1025
#define IDC_BATCH_UP 1026
#define IDC_BATCH_DOWN 1027
#define IDC_BATCH_REMOVE 1028
#define IDC_BATCH_REMOVE_ALL 1029
#define IDC_BATCH_MATCH_CASE 1040
#define IDC_BATCH_WHOLE_WORD 1041
#define IDC_BATCH_LIST 1120
#define IDC_BATCH_INFO 1152
// IDD_ADD_ITEM and IDD_ADD_PAIR: the item or find text, and the replacement text of a pair.
#define IDC_BATCH_ADD_TEXT 1152
#define IDC_BATCH_ADD_REPLACE 1153
