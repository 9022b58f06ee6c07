// New-edition remarks under the example pane.
#include "examples/NewEditionPanel.h"

#include "examples/core/Messages.h"
#include "platform/Accessible.h"
#include "platform/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kotopal {

// Offers a list of new remarks with check boxes and turns button presses into requests. setRemarks
// stores the remarks and builds one row for each in the same order, and chosen relies on that
// order to get from ticked rows back to remarks. Ticks only switch the buttons on or off. Taking
// in and dismissing are left to whoever connects to the signals, and the panel stays as it is
// until setRemarks is called again.
QColor NewEditionPanel::markColour()
{
    return QColor(0, 96, 160);
}

NewEditionPanel::NewEditionPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(u"newEditionPanel"_s);
    setAccessibleName(messages::examples::newEditionName());
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setBackgroundColour(this, QColor(232, 244, 252));
    setAutoFillBackground(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(3);
    auto *row = new QHBoxLayout;
    title = named(new QLabel(this), u"newEditionTitle"_s, messages::examples::newEditionName());
    title->setFont(pGothic(9, true));
    title->setWordWrap(true);
    setTextColour(title, markColour());
    row->addWidget(title, 1);
    takeInChosen = named(new QPushButton(messages::examples::takeInChosen(), this),
                         u"newEditionTakeIn"_s, messages::examples::takeInChosen());
    takeInAll = named(new QPushButton(messages::examples::takeInAll(), this),
                      u"newEditionTakeInAll"_s, messages::examples::takeInAll());
    dismiss = named(new QPushButton(messages::examples::dismissNewEdition(), this),
                    u"newEditionDismiss"_s, messages::examples::dismissNewEditionName());
    for (QPushButton *b : {takeInChosen, takeInAll, dismiss}) {
        // In a dialog, an auto-default button could be pressed by Enter typed elsewhere.
        b->setAutoDefault(false);
        b->setFont(pGothic(9));
        row->addWidget(b);
    }
    column->addLayout(row);
    list =
        named(new QListWidget(this), u"newEditionList"_s, messages::examples::newEditionListName());
    list->setFont(gothic(9.75));
    list->setWordWrap(true);
    // Together with word wrap this lets a long remark run over several lines instead of ending in
    // dots.
    list->setTextElideMode(Qt::ElideNone);
    column->addWidget(list, 1);

    connect(list, &QListWidget::itemChanged, this, [this] { updateButtons(); });
    connect(takeInChosen, &QPushButton::clicked, this, [this] {
        // Read at the moment of the click, so the request carries the ticks as they stand; an
        // empty choice sends nothing.
        const QList<NewRemark> c = chosen();
        if (!c.isEmpty())
            Q_EMIT takeInRequested(c);
    });
    connect(takeInAll, &QPushButton::clicked, this, [this] {
        if (!remarks_.isEmpty())
            Q_EMIT takeInRequested(remarks_);
    });
    connect(dismiss, &QPushButton::clicked, this, [this] { Q_EMIT dismissRequested(); });
    hide();
}

void NewEditionPanel::setRemarks(const QList<NewRemark> &remarks, const QString &fileName)
{
    remarks_ = remarks;
    // Setting the check state, colour or tip of a row already in the list emits itemChanged, which
    // would run updateButtons over half-built rows. The block lasts to the end of the method,
    // hence the direct call to updateButtons below.
    const QSignalBlocker block(list);
    list->clear();
    for (const NewRemark &r : remarks) {
        // Passing the list as parent appends the row and gives the list ownership; clear() deletes
        // the rows of the previous call.
        auto *item = new QListWidgetItem(messages::examples::newRemarkMark() + r.text, list);
        // Rows can be ticked but not edited. Their text has the mark in front, so requests take
        // the remark from remarks_ and not from the row.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
        item->setForeground(markColour());
        item->setToolTip(r.heading.isEmpty() ? messages::examples::newRemarkTip()
                                             : messages::examples::newRemarkTip(r.heading));
    }
    title->setText(messages::examples::newEditionTitle(remarks.size(), fileName));
    const QString whatItDoes = messages::examples::newEditionExplained(fileName);
    title->setToolTip(whatItDoes);
    setAccessibleDescription(whatItDoes);
    takeInChosen->setToolTip(messages::examples::takeInChosenTip(fileName));
    takeInAll->setToolTip(messages::examples::takeInAllTip(fileName));
    dismiss->setToolTip(messages::examples::dismissNewEditionTip());
    updateButtons();
    // An empty list hides the panel, which is also how a caller puts it away.
    setVisible(!remarks.isEmpty());
}

QList<NewRemark> NewEditionPanel::chosen() const
{
    QList<NewRemark> out;
    // Row i stands for remarks_[i]: with rows 0 and 2 of three ticked, the result is remarks_[0]
    // and remarks_[2]. Texts are not compared, so equal remarks stay separate choices.
    for (int i = 0; i < list->count() && i < remarks_.size(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            out.append(remarks_[i]);
    }
    return out;
}

void NewEditionPanel::updateButtons()
{
    // Depends on the ticks, so it must be worked out again after each change; the button for all
    // depends only on whether there are remarks.
    takeInChosen->setEnabled(!chosen().isEmpty());
    takeInAll->setEnabled(!remarks_.isEmpty());
}

} // namespace kotopal
