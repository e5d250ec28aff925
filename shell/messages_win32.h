#pragma once
// The program's shared message boxes: the system-error box, the save question, and a string resource
// formatted with one text argument.
#include <windows.h>

// Shows the system's text for the calling thread's last error under the caption "ERROR"; shows nothing
// when the code is 0. The codes of the program's own limits (a file too large to open, a path too long to
// keep) get the program's own sentence instead, since the system has no text, or no fitting one, for them.
void ShowLastError();

// The document as the messages name it: its full path, or "Untitled" loaded into untitled (capacity units).
const wchar_t* DocumentPathOrUntitled(wchar_t* untitled, int capacity);

// Asks whether to save the current document (named by its full path, or "Untitled"): IDYES, IDNO or IDCANCEL.
int AskSaveChanges();

// Start-up found the unsaved text of an instance that ended without saving it: name is the document's full
// path or "Untitled", when the local time of the text. IDYES or IDNO.
int AskRecoverUnsavedText(const wchar_t* name, const wchar_t* when);

// Shows text in a box of this style under the caption string captionId; 0 takes CaptionIdForStyle's. Returns
// the button pressed.
int ShowMessageText(HWND owner, const wchar_t* text, UINT style, UINT captionId = 0);

// Formats string `id` with `argument` and shows it. The caption is "ERROR" for warning boxes and the
// program's name for every other style. Returns the button pressed.
int ShowFormattedMessage(HWND owner, UINT id, const wchar_t* argument, UINT style);
// The same with up to two texts, each %s taking one in turn. The text is formatted into a buffer sized for
// the sentence and its texts: a path or the user's text is shown whole, and so is the question around it.
int ShowFormattedTexts(HWND owner, UINT id, UINT style, const wchar_t* first, const wchar_t* second = nullptr);

// The caption rule of ShowFormattedMessage: the string id of the caption for a box of this style.
UINT CaptionIdForStyle(UINT style);
