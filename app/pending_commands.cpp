// Operations whose Parts are not built yet: each does nothing (or the least that keeps the shell
// usable) until its own piece replaces it. Remove a function here in the commit that implements it.
#include <windows.h>

#include "app/editor_state.h"
#include "batch/batch_dialogs.h"
#include "print/print_commands.h"

