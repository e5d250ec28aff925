#pragma once
// Edit > Cyclic Replace and Edit > Replace multiple at once.
void CyclicReplaceCommand();
void MultipleReplaceCommand();
