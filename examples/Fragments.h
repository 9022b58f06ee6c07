// The three fragment commands of the example screens. A fragment is a stretch of the
// example pane; the copy buffers Text2 carry it to the selected-remark boxes. None of
// them touches the system clipboard.
#pragma once

class QString;

namespace kotopal {

class ExampleScreen;

// Take (Ctrl+C): both copy buffers receive the pane's selected text; then the selection
// of the pane and of both example screens' selected-remark boxes collapses.
void takeFragment(ExampleScreen &screen);
// Insert (Ctrl+V): the screen's copy buffer goes in at the caret of the selected-remark
// box of this screen, of the other example screen and of the class screen, replacing any
// selection there.
void insertFragment(ExampleScreen &screen);
// Cut (Ctrl+X): this screen's copy buffer receives the pane's selected text, which is
// removed from the pane.
void cutFragment(ExampleScreen &screen);

// What a mouse-up over the pane does: take, then insert.
void composeFromPane(ExampleScreen &screen);
// The same with a fragment picked elsewhere (a search result) instead of the pane's.
void composeText(ExampleScreen &screen, const QString &text);

} // namespace kotopal
