// Fragment commands.
#include "examples/Fragments.h"

#include "shell/ExampleScreen.h"
#include "shell/Workbench.h"

namespace kotopal {

namespace {
// The copy buffers of both example screens receive `fragment`; the selections of both
// selected-remark boxes collapse (after the pane's, when the fragment is the pane's).
void takeText(ExampleScreen &s, const QString &fragment, bool fromPane)
{
    const ScreenId own = s.screenId();
    const ScreenId other = Workbench::otherExampleScreen(own);
    s.bench().setCopyBuffers(fragment, {own, other});
    if (fromPane)
        s.Text1->collapseSelection();
    s.bench().collapseSelectedRemarks({own, other});
}
} // namespace

void takeFragment(ExampleScreen &s)
{
    takeText(s, s.Text1->selText(), true);
}

void insertFragment(ExampleScreen &s)
{
    s.Text1->collapseSelection();
    const QString fragment = s.Text2->text();
    const ScreenId own = s.screenId();
    s.bench().insertIntoSelectedRemarks(
        fragment, {own, Workbench::otherExampleScreen(own), ScreenId::FrmHiper});
}

void cutFragment(ExampleScreen &s)
{
    s.Text2->setText(s.Text1->selText());
    if (s.Text1->selLength() > 0)
        s.Text1->insertAtCaret(QString());
}

void composeFromPane(ExampleScreen &s)
{
    takeFragment(s);
    insertFragment(s);
}

void composeText(ExampleScreen &s, const QString &text)
{
    takeText(s, text, false);
    insertFragment(s);
}

} // namespace kotopal
