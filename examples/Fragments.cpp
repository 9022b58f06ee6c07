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
        s.collapsePaneSelection();
    s.bench().collapseSelectedRemarks({own, other});
}
} // namespace

void takeFragment(ExampleScreen &s)
{
    takeText(s, s.paneSelection(), true);
}

void insertFragment(ExampleScreen &s)
{
    s.collapsePaneSelection();
    const QString fragment = s.copyBuffer();
    const ScreenId own = s.screenId();
    s.bench().insertIntoSelectedRemarks(
        fragment, {own, Workbench::otherExampleScreen(own), ScreenId::FrmHiper});
}

void cutFragment(ExampleScreen &s)
{
    s.setCopyBuffer(s.paneSelection());
    s.removePaneSelection();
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
