// New-edition remarks under the example pane.
#include "examples/NewEditionPanel.h"

#include "platform/Accessible.h"
#include "platform/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kotopal {

QColor NewEditionPanel::markColour()
{
    return QColor(0, 96, 160);
}

NewEditionPanel::NewEditionPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(u"newEditionPanel"_s);
    setAccessibleName(u"新しい版の例文"_s);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setBackgroundColour(this, QColor(232, 244, 252));
    setAutoFillBackground(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(3);
    auto *row = new QHBoxLayout;
    title = named(new QLabel(this), u"newEditionTitle"_s, u"新しい版の例文"_s);
    title->setFont(pGothic(9, true));
    title->setWordWrap(true);
    setTextColour(title, markColour());
    row->addWidget(title, 1);
    takeInChosen = named(new QPushButton(u"選んだ例文を加える"_s, this), u"newEditionTakeIn"_s,
                         u"選んだ例文を加える"_s);
    takeInAll = named(new QPushButton(u"すべて加える"_s, this), u"newEditionTakeInAll"_s,
                      u"すべて加える"_s);
    dismiss = named(new QPushButton(u"表示しない"_s, this), u"newEditionDismiss"_s,
                    u"新しい版の例文を表示しない"_s);
    for (QPushButton *b : {takeInChosen, takeInAll, dismiss}) {
        b->setAutoDefault(false);
        b->setFont(pGothic(9));
        row->addWidget(b);
    }
    column->addLayout(row);
    list = named(new QListWidget(this), u"newEditionList"_s, u"新しい版の例文の一覧"_s);
    list->setFont(gothic(9.75));
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    column->addWidget(list, 1);

    connect(list, &QListWidget::itemChanged, this, [this] { updateButtons(); });
    connect(takeInChosen, &QPushButton::clicked, this, [this] {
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
    const QSignalBlocker block(list);
    list->clear();
    for (const NewRemark &r : remarks) {
        auto *item = new QListWidgetItem(u"新　"_s + r.text, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
        item->setForeground(markColour());
        item->setToolTip(r.heading.isEmpty() ? u"新しい版の例文"_s
                                             : u"新しい版の例文（%1）"_s.arg(r.heading));
    }
    title->setText(
        u"新しい版の例文 %1件：「%2」にない例文です"_s.arg(remarks.size()).arg(fileName));
    const QString whatItDoes =
        u"例文ライブラリの新しい版にあって、先生の例文ファイル「%1」にない例文です。"_s
        u"加えると「%1」の同じ見出しの下に書き加え、例文の欄にも表示します。"_s.arg(fileName);
    title->setToolTip(whatItDoes);
    setAccessibleDescription(whatItDoes);
    takeInChosen->setToolTip(u"チェックした例文を「%1」に書き加えます。"_s.arg(fileName));
    takeInAll->setToolTip(u"一覧のすべての例文を「%1」に書き加えます。"_s.arg(fileName));
    dismiss->setToolTip(u"新しい版の例文をこれからは表示しません（確認します）。"_s);
    updateButtons();
    setVisible(!remarks.isEmpty());
}

QList<NewRemark> NewEditionPanel::chosen() const
{
    QList<NewRemark> out;
    for (int i = 0; i < list->count() && i < remarks_.size(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            out.append(remarks_[i]);
    }
    return out;
}

void NewEditionPanel::updateButtons()
{
    takeInChosen->setEnabled(!chosen().isEmpty());
    takeInAll->setEnabled(!remarks_.isEmpty());
}

} // namespace kotopal
