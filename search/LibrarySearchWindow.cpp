// The library search window.
#include "search/LibrarySearchWindow.h"

#include "platform/Accessible.h"
#include "platform/Fonts.h"
#include "platform/core/DisplayPath.h"
#include "shell/FitToScreen.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
// Searches the example library as the teacher types, with reading and matching done in jobs off
// the window's thread. startBuild reads the library and posts an index to applyIndex, which
// refills the scopes, renews the file watch and searches again; startSearch matches against the
// current index and posts rows to applyResults. Builds and searches each have a generation number,
// and a result that is no longer the newest is dropped. Inserting, opening a category, usage
// counts, settings and class keys go through the host, whose members may be empty and are tested
// before use.
const QString kAll = u"all"_s;
const QString kDelivered = u"delivered"_s;
const QString kBoxes = u"boxes"_s;
const QString kClasses = u"classes"_s;
// Stands before a category's key in the scope box's data, so that a category whose key is "all" or
// "boxes" can't be taken for a fixed scope.
const QString kCategory = u"category:"_s;
const QString kSettingsApplication = u"Sazanami"_s;
const QString kSettingsSection = u"search"_s;
const QString kGradeKey = u"gradeBand"_s;
} // namespace

// Builds the widgets first and connects their signals last, so that filling the boxes and
// restoring the grade start no search and write no setting. Nothing is read from the library until
// openFor shows the window.
LibrarySearchWindow::LibrarySearchWindow(QString appFolder, LibrarySearchHost host, QWidget *parent)
    : QWidget(parent, Qt::Window), app_(std::move(appFolder)), host_(std::move(host)),
      thread_(host_.thread ? host_.thread : std::make_shared<SearchThread>())
{
    setObjectName(u"LibrarySearchWindow"_s);
    setWindowTitle(u"文例検索"_s);
    setAccessibleName(u"文例検索"_s);
    setFont(pGothic(9.75));
    keepInWorkArea(this);

    queryBox = named(new QLineEdit(this), u"queryBox"_s, u"検索語"_s);
    queryBox->setPlaceholderText(u"例：音読　係活動 -新聞（空白で区切った語をすべて含む文）"_s);
    queryBox->setClearButtonEnabled(true);
    // Qt's ⊗ button has no name of its own; a screen reader says what it does.
    if (auto *clear = queryBox->findChild<QAction *>(u"_q_qlineeditclearaction"_s)) {
        clear->setText(u"検索語を消す"_s);
        clear->setToolTip(u"検索語を消す"_s);
        // The line edit's only tool button is the one that shows this action.
        for (QToolButton *button : queryBox->findChildren<QToolButton *>())
            button->setAccessibleName(u"検索語を消す"_s);
    }
    // The filter sees the keys before the line edit does; eventFilter takes Down and Enter from
    // there.
    queryBox->installEventFilter(this);
    auto *queryLabel = new QLabel(u"検索語(&S)"_s, this);
    queryLabel->setBuddy(queryBox);

    scopeBox = named(new QComboBox(this), u"scopeBox"_s, u"検索範囲"_s);
    scopeBox->setMaxVisibleItems(20);
    auto *scopeLabel = new QLabel(u"検索範囲(&R)"_s, this);
    scopeLabel->setBuddy(scopeBox);
    // No index exists yet, so this gives the four fixed scopes; applyIndex calls it again to add
    // the categories.
    fillScopes();

    kanaBox = named(new QCheckBox(u"ひらがなとカタカナを区別しない"_s, this), u"kanaBox"_s,
                    u"ひらがなとカタカナを区別しない"_s);
    kanaBox->setChecked(true);

    orderBox = named(new QComboBox(this), u"orderBox"_s, u"並べ方"_s);
    // The data, not the position, tells currentRanking whether to order by relevance.
    orderBox->addItem(u"関連の強い順"_s, true);
    orderBox->addItem(u"分類順"_s, false);
    orderBox->setToolTip(
        u"関連の強い順：入力した語そのものを含む文、担当学年の文、ふつうの長さの文を先に並べます"_s);
    auto *orderLabel = new QLabel(u"並べ方(&O)"_s, this);
    orderLabel->setBuddy(orderBox);
    gradeBox = named(new QComboBox(this), u"gradeBox"_s, u"担当学年"_s);
    // Each entry carries its GradeBand number, and that number is what gets saved, so entries may
    // be reordered here without changing what a kept setting means. Renumbering the enum would
    // change it.
    gradeBox->addItem(u"全学年"_s, int(GradeBand::All));
    gradeBox->addItem(u"低学年（1・2年）"_s, int(GradeBand::Lower));
    gradeBox->addItem(u"中学年（3・4年）"_s, int(GradeBand::Middle));
    gradeBox->addItem(u"高学年（5・6年）"_s, int(GradeBand::Upper));
    if (host_.settings) {
        const std::optional<QString> kept =
            host_.settings->value(kSettingsApplication, kSettingsSection, kGradeKey);
        // A kept number that no entry carries gives -1, and the first entry stays chosen.
        const int at = kept ? gradeBox->findData(kept->toInt()) : -1;
        if (at >= 0)
            gradeBox->setCurrentIndex(at);
    }
    auto *gradeLabel = new QLabel(u"担当学年(&G)"_s, this);
    gradeLabel->setBuddy(gradeBox);

    countLabel = named(new QLabel(this), u"countLabel"_s, u"件数"_s);
    lockedLabel =
        named(new QLabel(this), u"lockedClassesLabel"_s, u"検索していない保護されたクラス"_s);
    lockedLabel->setWordWrap(true);
    // Class names are shown in this label; as plain text, a name with "<" in it is not read as
    // markup.
    lockedLabel->setTextFormat(Qt::PlainText);
    lockedLabel->hide();
    suggestionLabel = new QLabel(u"もしかして："_s, this);
    suggestionLabel->setObjectName(u"suggestionLabel"_s);
    suggestionList = named(new QListWidget(this), u"suggestionList"_s, u"もしかして"_s);
    suggestionList->setFlow(QListView::LeftToRight);
    suggestionList->setWrapping(true);
    suggestionList->setSpacing(2);
    // Fixed at about two lines of text, so that a longer list of suggestions scrolls instead of
    // pushing the results down.
    suggestionList->setFixedHeight(fontMetrics().height() * 2 + 8);
    suggestionList->setToolTip(u"クリックか Enter で、この語で検索します"_s);
    suggestionLabel->setBuddy(suggestionList);
    suggestionLabel->hide();
    suggestionList->hide();
    results = named(new ResultView(this), u"results"_s, u"検索結果"_s);
    results->setFont(gothic(10.5));
    insertButton =
        named(new QPushButton(u"選択所見文へ"_s, this), u"insertButton"_s, u"選択所見文へ"_s);
    categoryButton =
        named(new QPushButton(u"この分類を開く"_s, this), u"categoryButton"_s, u"この分類を開く"_s);
    for (QPushButton *b : {insertButton, categoryButton})
        b->setAutoDefault(false);
    statusLabel = named(new QLabel(this), u"statusLabel"_s, u"状態"_s);
    statusLabel->setWordWrap(true);

    auto *top = new QHBoxLayout;
    top->addWidget(queryLabel);
    top->addWidget(queryBox, 1);
    auto *second = new QHBoxLayout;
    second->addWidget(scopeLabel);
    second->addWidget(scopeBox, 1);
    second->addWidget(kanaBox);
    auto *third = new QHBoxLayout;
    third->addWidget(orderLabel);
    third->addWidget(orderBox);
    third->addSpacing(12);
    third->addWidget(gradeLabel);
    third->addWidget(gradeBox);
    third->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(insertButton);
    buttons->addWidget(categoryButton);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(second);
    layout->addLayout(third);
    layout->addWidget(countLabel);
    layout->addWidget(lockedLabel);
    auto *suggestionRow = new QHBoxLayout;
    suggestionRow->addWidget(suggestionLabel);
    suggestionRow->addWidget(suggestionList, 1);
    layout->addLayout(suggestionRow);
    layout->addWidget(results, 1);
    layout->addLayout(buttons);
    layout->addWidget(statusLabel);
    resize(560, 600);

    refreshTimer_.setSingleShot(true);
    // Starting a running timer begins its 300 ms again, so a burst of changes makes one build:
    // changes at 0, 100 and 250 ms lead to a build at 550 ms.
    refreshTimer_.setInterval(300);
    connect(&refreshTimer_, &QTimer::timeout, this, [this] { startBuild(); });
    // A save replaces its file (a new file under the old name), which the folder sees too.
    auto changed = [this] {
        // A hidden window skips the change, as openFor reads the library anew when it shows it.
        if (isVisible())
            refreshTimer_.start();
    };
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, changed);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, changed);

    connect(queryBox, &QLineEdit::textChanged, this, [this] { startSearch(); });
    connect(scopeBox, &QComboBox::currentIndexChanged, this, [this] { startSearch(); });
    connect(kanaBox, &QCheckBox::toggled, this, [this] { startSearch(); });
    connect(orderBox, &QComboBox::currentIndexChanged, this, [this] { startSearch(); });
    connect(gradeBox, &QComboBox::currentIndexChanged, this, [this] {
        if (host_.settings)
            host_.settings->setValue(kSettingsApplication, kSettingsSection, kGradeKey,
                                     QString::number(gradeBox->currentData().toInt()));
        startSearch();
    });
    // A drag hands over just the dragged part; activating a row inserts its whole text.
    connect(results, &ResultView::partDragged, this, [this](const QString &part) {
        if (host_.insertRemark)
            host_.insertRemark(opener_, part);
    });
    connect(results, &ResultView::rowActivated, this, [this] { insertCurrent(); });
    // Setting the text is enough, since textChanged starts the search. Where one click both clicks
    // and activates, the second call leaves the text as it is and starts nothing.
    auto searchSuggestion = [this](QListWidgetItem *item) {
        if (item)
            queryBox->setText(item->text());
    };
    connect(suggestionList, &QListWidget::itemClicked, this, searchSuggestion);
    connect(suggestionList, &QListWidget::itemActivated, this, searchSuggestion);
    connect(results, &ResultView::currentRowChanged, this, [this] { updateButtons(); });
    connect(insertButton, &QPushButton::clicked, this, [this] { insertCurrent(); });
    connect(categoryButton, &QPushButton::clicked, this, [this] { openCurrentCategory(); });
    updateButtons();
    updateStatus();
}

LibrarySearchWindow::~LibrarySearchWindow()
{
    // The jobs post to this window; none may still run once it goes.
    thread_->stop();
}

void LibrarySearchWindow::openFor(ScreenId opener, QWidget *openerWindow)
{
    // Renewed even when the window is already open, so that insertions go to the screen that asked
    // last.
    opener_ = opener;
    // Placed only when it was hidden: a window the teacher has moved stays where it is.
    if (!isVisible()) {
        if (openerWindow)
            placeBeside(openerWindow);
        show();
        // What changed while the window was closed is read now.
        startBuild();
    } else {
        rebuildIfClassesOpened();
    }
    raise();
    activateWindow();
    queryBox->setFocus();
    // With the old query selected, typing replaces it.
    queryBox->selectAll();
}

void LibrarySearchWindow::placeBeside(QWidget *openerWindow)
{
    const QRect o = openerWindow->frameGeometry();
    const QScreen *screen = openerWindow->screen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    const int width = qMin(560, avail.width());
    // As tall as the opener, but at least 520 and never taller than the screen's free area: an
    // opener of 400 gives 520, one of 1200 on a free height of 1040 gives 1040.
    const int height = qMin(qMax(o.height(), 520), avail.height());
    resize(width, height);
    // To the right of the screen, else to its left, else over its right-hand part.
    int x = o.right() + 1;
    // right() is the last pixel inside, hence the + 1. On a free area 1366 wide, an opener from
    // 200 to 999 leaves no room on the right (1000 + 560 = 1560) nor on the left (200 - 560 =
    // -360), so the window goes to 1366 - 560 = 806.
    if (x + width > avail.right() + 1) {
        x = o.left() - width;
        if (x < avail.left())
            x = avail.right() + 1 - width;
    }
    // The inner qMax keeps the upper bound from falling below the lower one, which qBound
    // requires.
    const int y = qBound(avail.top(), o.top(), qMax(avail.top(), avail.bottom() + 1 - height));
    move(x, y);
}

// May be called while an earlier build still runs: that one finishes, but its number is then old
// and applyIndex drops it. The index in use stays searchable until the new one arrives.
void LibrarySearchWindow::startBuild()
{
    const int generation = ++buildGeneration_;
    ++pendingJobs_;
    updateStatus();
    const QString app = app_;
    // The keys are taken here, on the window's thread; the build reads with its own copies.
    OpenedClassKeys keys = host_.openedClasses ? host_.openedClasses() : OpenedClassKeys();
    QStringList opened = keys.keys();
    // Sorted as in openedClassNames, because the two lists are compared with !=, which minds the
    // order.
    opened.sort();
    // Noted at the start of the build, not at its end; otherwise each keystroke during a long
    // build would find a difference and start another.
    openedForBuild_ = opened;
    thread_->start([this, generation, app, keys = std::move(keys), opened = std::move(opened)] {
        LibraryContent content = readLibrary(app, keys);
        // Taken out before `content` is moved into the index on the next line.
        QStringList locked = std::move(content.lockedClasses);
        // Const and shared, so that jobs and the window can read one index without a lock.
        auto index = std::make_shared<const SearchIndex>(std::move(content));
        // Queued, so applyIndex runs on the window's thread, where widgets may be touched.
        QMetaObject::invokeMethod(
            this,
            [this, generation, index, locked = std::move(locked), opened]() mutable {
                applyIndex(generation, index, std::move(locked), std::move(opened));
            },
            Qt::QueuedConnection);
    });
}

void LibrarySearchWindow::applyIndex(int generation, std::shared_ptr<const SearchIndex> index,
                                     QStringList lockedClasses, QStringList opened)
{
    // Counted down before the check for age, since a dropped build was counted up as well.
    --pendingJobs_;
    if (generation != buildGeneration_)
        return;
    // A search still running holds its own pointer to the old index, which therefore lives until
    // that search is done.
    index_ = std::move(index);
    lockedClasses_ = std::move(lockedClasses);
    openedWhenBuilt_ = std::move(opened);
    // fillScopes and watchFiles read the index just set, and the search comes last so that it uses
    // the scope fillScopes settled on. That search also outdates those begun on the old index.
    fillScopes();
    watchFiles();
    updateStatus();
    updateLockedClasses();
    startSearch();
}

QStringList LibrarySearchWindow::openedClassNames() const
{
    QStringList names = host_.openedClasses ? host_.openedClasses().keys() : QStringList();
    names.sort();
    return names;
}

// The comparison is with the names the latest build was given, so applyIndex, startSearch and this
// method don't chase each other: once a build has the current names, the next call finds them
// equal. A class that is no longer open differs too and is rebuilt for.
void LibrarySearchWindow::rebuildIfClassesOpened()
{
    // A class opened on screen ③ since the index was built (or began to be) is read now; the
    // files it lies in did not change, so the watcher does not tell.
    if (isVisible() && openedClassNames() != openedForBuild_)
        startBuild();
}

void LibrarySearchWindow::updateLockedClasses()
{
    if (lockedClasses_.isEmpty()) {
        lockedLabel->clear();
        lockedLabel->hide();
        return;
    }
    lockedLabel->setText(u"パスワードで保護されたクラス%1件（%2）は、読み込むまで検索しません。"_s
                             .arg(lockedClasses_.size())
                             .arg(lockedClasses_.join(u"、"_s)));
    lockedLabel->show();
}

void LibrarySearchWindow::startSearch()
{
    rebuildIfClassesOpened();
    // Typing before the first index is in loses nothing, as applyIndex searches for whatever the
    // boxes hold by then.
    if (!index_)
        return;
    // Raised on the window's thread and read by the jobs, hence atomic; each job shares ownership
    // of the counter.
    const int generation = ++*latestSearch_;
    ++pendingJobs_;
    std::shared_ptr<const SearchIndex> index = index_;
    std::shared_ptr<std::atomic<int>> latest = latestSearch_;
    // Widgets may be read only on this thread, so the job gets copies of all it needs.
    const QString text = queryBox->text();
    const bool kana = kanaBox->isChecked();
    const SearchScope scope = currentScope();
    const SearchRanking ranking = currentRanking();
    thread_->start([this, generation, index, latest, text, kana, scope, ranking] {
        qsizetype total = 0;
        QList<ResultRow> rows;
        QStringList suggestions;
        // A search that newer typing has overtaken is not worth running.
        if (*latest == generation) {
            const SearchQuery q = parseQuery(text, kana);
            const QList<int> hits = index->search(q, scope, ranking);
            // Counted before the cut to kShownRows, so that the label can tell how many hits there
            // really are.
            total = hits.size();
            if (total < kFewResults)
                suggestions = index->suggestions(q);
            // Sources and match ranges are worked out just for the rows to be shown, not for every
            // hit.
            for (int i = 0; i < hits.size() && i < kShownRows; ++i) {
                const int e = hits[i];
                rows.append(ResultRow{index->sourceOf(e), index->entries()[e].text,
                                      index->matchRanges(e, q), QString()});
            }
        }
        // An overtaken search posts as well, with empty lists: applyResults must count it down
        // before dropping it.
        QMetaObject::invokeMethod(
            this,
            [this, generation, total, rows = std::move(rows),
             suggestions = std::move(suggestions)]() mutable {
                applyResults(generation, total, std::move(rows), std::move(suggestions));
            },
            Qt::QueuedConnection);
    });
}

void LibrarySearchWindow::applyResults(int generation, qsizetype total, QList<ResultRow> rows,
                                       QStringList suggestions)
{
    --pendingJobs_;
    if (generation != *latestSearch_)
        return;
    suggestionList->clear();
    suggestionList->addItems(suggestions);
    suggestionLabel->setVisible(!suggestions.isEmpty());
    suggestionList->setVisible(!suggestions.isEmpty());
    if (host_.usageCounts && !rows.isEmpty()) {
        // Asked here, not in the background: the sheet is the screens' and may change.
        QStringList remarks;
        for (const ResultRow &r : std::as_const(rows))
            remarks.append(r.text);
        const QList<int> counts = host_.usageCounts(remarks);
        // Bounded by both lists, since the host may return fewer counts than there are rows. A
        // count of 3 gives the note "3人に使用中", a count of 0 none.
        for (qsizetype i = 0; i < rows.size() && i < counts.size(); ++i) {
            if (counts[i] > 0)
                rows[i].note = QString::number(counts[i]) + u"人に使用中"_s;
        }
    }
    // The rows are handed over after their notes are filled in.
    results->setRows(rows);
    // A blank query shows no count, not even 0. Otherwise, 350 hits with 200 rows shown would read
    // "350件（はじめの200件を表示）", and 12 hits all shown "12件".
    if (queryBox->text().trimmed().isEmpty())
        countLabel->clear();
    else if (total > rows.size())
        countLabel->setText(u"%1件（はじめの%2件を表示）"_s.arg(total).arg(rows.size()));
    else
        countLabel->setText(u"%1件"_s.arg(total));
    updateButtons();
}

// Refills the box and keeps the choice by its data, as positions shift when categories come or go.
// A chosen category that is gone falls back to the first entry.
void LibrarySearchWindow::fillScopes()
{
    const QString chosen = scopeBox->currentData().toString();
    // clear() and addItem() change the current index; unblocked, each change would start a search
    // on a half-filled box.
    const QSignalBlocker block(scopeBox);
    scopeBox->clear();
    scopeBox->addItem(u"すべて"_s, kAll);
    scopeBox->addItem(u"付属の文例のみ"_s, kDelivered);
    scopeBox->addItem(u"所見の保存箱のみ"_s, kBoxes);
    scopeBox->addItem(u"過去のクラスのみ"_s, kClasses);
    if (index_) {
        scopeBox->insertSeparator(scopeBox->count());
        for (const SearchSource &s : index_->categories())
            scopeBox->addItem(s.label, QString(kCategory + s.key));
    }
    const int at = scopeBox->findData(chosen);
    scopeBox->setCurrentIndex(at >= 0 ? at : 0);
}

SearchRanking LibrarySearchWindow::currentRanking() const
{
    SearchRanking r;
    r.byRelevance = orderBox->currentData().toBool();
    r.band = GradeBand(gradeBox->currentData().toInt());
    return r;
}

// Turns the chosen entry's data into a scope. For "all", or no entry at all, none of the branches
// applies and the scope keeps its default.
SearchScope LibrarySearchWindow::currentScope() const
{
    SearchScope s;
    const QString chosen = scopeBox->currentData().toString();
    if (chosen == kDelivered)
        s.kind = SearchScope::Delivered;
    else if (chosen == kBoxes)
        s.kind = SearchScope::TeacherBoxes;
    else if (chosen == kClasses)
        s.kind = SearchScope::PastClasses;
    else if (chosen.startsWith(kCategory)) {
        s.kind = SearchScope::OneCategory;
        // Cuts off the nine characters of "category:", so "category:abc" gives the key "abc".
        s.categoryKey = chosen.mid(kCategory.size());
    }
    return s;
}

void LibrarySearchWindow::updateButtons()
{
    const int row = results->currentRow();
    insertButton->setEnabled(row >= 0 && bool(host_.insertRemark));
    // With no current row, `row` is negative; testing it first keeps rows()[row] from being
    // reached.
    categoryButton->setEnabled(row >= 0 && results->rows()[row].source.hasButtons()
                               && bool(host_.showCategory));
}

void LibrarySearchWindow::updateStatus()
{
    // Only before the first index: during a later rebuild the count of the index in use stays on
    // show.
    if (!index_) {
        statusLabel->setText(u"文例を読み込んでいます…"_s);
        return;
    }
    if (index_->skipped().isEmpty()) {
        statusLabel->setText(u"%1件の文から検索します。"_s.arg(index_->entries().size()));
        return;
    }
    QStringList names;
    for (const QString &p : index_->skipped())
        names.append(displayPath(QDir(app_).relativeFilePath(p)));
    statusLabel->setText(u"読み込めなかったファイルを除いて検索します："_s + names.join(u"、"_s));
}

// Watches what the present index was read from. It has to run after each build, because the
// watcher lets go of a file that is removed or replaced, and the set of files may have changed.
void LibrarySearchWindow::watchFiles()
{
    const QStringList old = watcher_.files() + watcher_.directories();
    // The watcher prints a warning when it is given an empty list, here and in addPaths.
    if (!old.isEmpty())
        watcher_.removePaths(old);
    QStringList paths;
    for (const QString &p : index_->filesRead() + index_->folders()) {
        // A path that doesn't exist can't be watched; a file that appears later is noticed through
        // its folder.
        if (QFileInfo::exists(p))
            paths.append(p);
    }
    // Data/extra may appear later: its parent Data is watched as well.
    if (!paths.isEmpty())
        watcher_.addPaths(paths);
}

void LibrarySearchWindow::insertCurrent()
{
    const int row = results->currentRow();
    // Tested again although the button is disabled in these cases, since activating a row comes
    // here without the button.
    if (row >= 0 && host_.insertRemark)
        host_.insertRemark(opener_, results->rows()[row].text);
}

void LibrarySearchWindow::openCurrentCategory()
{
    const int row = results->currentRow();
    if (row < 0 || !host_.showCategory)
        return;
    const SearchSource &source = results->rows()[row].source;
    // The host returns the screen that now shows the category, and it becomes the opener: what is
    // inserted next goes there.
    if (source.hasButtons())
        opener_ = host_.showCategory(opener_, source);
}

void LibrarySearchWindow::closeEvent(QCloseEvent *e)
{
    // A pending refresh would otherwise read the library for a closed window.
    refreshTimer_.stop();
    QWidget::closeEvent(e);
}

void LibrarySearchWindow::changeEvent(QEvent *e)
{
    // The teacher coming back from screen ③, where a protected class may have been opened.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        rebuildIfClassesOpened();
    QWidget::changeEvent(e);
}

bool LibrarySearchWindow::eventFilter(QObject *watched, QEvent *event)
{
    // From the search box, Down or Enter goes on to the results.
    if (watched == queryBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // With no results the key goes on to the line edit as usual.
        if ((key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter)
            && !results->rows().isEmpty()) {
            results->setFocus();
            // A current row is kept; with none (-1) the first is taken, so that the arrow keys
            // have a place to start from.
            results->setCurrentRow(qMax(0, results->currentRow()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kotopal
