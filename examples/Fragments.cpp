// Fragment commands.
#include "examples/Fragments.h"

#include "shell/ExampleScreen.h"
#include "shell/Workbench.h"

namespace kotopal {

void takeFragment(ExampleScreen &s)
{
    ExampleScreen &o = s.other();
    const QString fragment = s.Text1->selText();
    s.Text2->setText(fragment);
    o.Text2->setText(fragment);
    s.Text1->collapseSelection();
    s.Text3->collapseSelection();
    o.Text3->collapseSelection();
}

void insertFragment(ExampleScreen &s)
{
    s.Text1->collapseSelection();
    const QString fragment = s.Text2->text();
    s.Text3->insertAtCaret(fragment);
    s.other().Text3->insertAtCaret(fragment);
    s.bench().frmHiper().Text3->insertAtCaret(fragment);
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

} // namespace kotopal
