// The window "文例検索": a search box, the scope, and the results of the library search. It
// works only through what its host hands it (insert a remark into a screen's selected-remark
// box, show a category on a screen, count the pupils using a remark), never on the screens'
// widgets. The index is built in the background when the window opens and again when a file
// it read changes; every search runs in the background too, so typing never waits.
#pragma once

#include "platform/core/SettingsStore.h"
#include "search/ResultView.h"
#include "search/core/SearchIndex.h"
#include "search/core/SearchThread.h"
#include "shell/core/ProgramState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

namespace kotopal {

struct LibrarySearchHost {
    // Inserts text into the selected-remark box of an example screen by the rules of a drag.
    std::function<void(ScreenId screen, const QString &text)> insertRemark;
    // Shows a category with buttons as pressing them would; returns the screen showing it.
    std::function<ScreenId(ScreenId opener, const SearchSource &category)> showCategory;
    // For each remark, how many pupils of the current class sheet use it; empty when
    // nobody counts.
    std::function<QList<int>(const QStringList &remarks)> usageCounts;
    // Where 担当学年 is remembered; none keeps it for this window only.
    SettingsStore *settings = nullptr;
    // The thread the index is built and searched on, which the program may have warmed up
    // before the window was first opened; none gives the window a thread of its own.
    std::shared_ptr<SearchThread> thread;
    // The keys of the protected classes opened in this run; none searches no protected class.
    std::function<OpenedClassKeys()> openedClasses;
};

class LibrarySearchWindow : public QWidget {
    Q_OBJECT
public:
    LibrarySearchWindow(QString appFolder, LibrarySearchHost host, QWidget *parent = nullptr);
    ~LibrarySearchWindow() override;

    // Shows the window beside `openerWindow` (or brings it forward) for screen `opener`,
    // whose selected-remark box then receives what is picked.
    void openFor(ScreenId opener, QWidget *openerWindow);
    ScreenId opener() const { return opener_; }

    // The most results listed at once; the count line says when there are more.
    static constexpr int kShownRows = 200;
    // Fewer results than this bring the suggestions.
    static constexpr int kFewResults = 3;

    // True while an index is being built or a search runs.
    bool isBusy() const { return pendingJobs_ > 0; }
    const SearchIndex *index() const { return index_.get(); }
    const SearchThread &searchThread() const { return *thread_; }

    void insertCurrent();
    void openCurrentCategory();
    // Whether the index holds remarks of protected classes (read with their keys): the idle
    // lock hides the window meanwhile.
    bool holdsProtectedClasses() const { return !openedWhenBuilt_.isEmpty(); }

private:
    QLineEdit *queryBox = nullptr; // 検索語
    QComboBox *scopeBox = nullptr; // 検索範囲
    QCheckBox *kanaBox = nullptr;  // ひらがな・カタカナを区別しない
    QComboBox *orderBox = nullptr; // 並べ方: 関連の強い順, 分類順
    QComboBox *gradeBox = nullptr; // 担当学年: 全学年, 低学年, 中学年, 高学年
    QLabel *countLabel = nullptr;  // N件
    QLabel *lockedLabel = nullptr; // the protected classes not searched
    // When a query finds little: queries the teacher may have meant; a click searches one.
    QLabel *suggestionLabel = nullptr;     // もしかして：
    QListWidget *suggestionList = nullptr; // もしかして
    ResultView *results = nullptr;         // 検索結果
    QPushButton *insertButton = nullptr;   // 選択所見文へ
    QPushButton *categoryButton = nullptr; // この分類を開く
    QLabel *statusLabel = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startBuild();
    void applyIndex(int generation, std::shared_ptr<const SearchIndex> index,
                    QStringList lockedClasses, QStringList opened);
    QStringList openedClassNames() const;
    void rebuildIfClassesOpened();
    void updateLockedClasses();
    void startSearch();
    void applyResults(int generation, qsizetype total, QList<ResultRow> rows,
                      QStringList suggestions);
    void fillScopes();
    SearchScope currentScope() const;
    SearchRanking currentRanking() const;
    void updateButtons();
    void updateStatus();
    void watchFiles();
    void placeBeside(QWidget *openerWindow);

    QString app_;
    LibrarySearchHost host_;
    ScreenId opener_ = ScreenId::Form1;
    std::shared_ptr<const SearchIndex> index_;
    std::shared_ptr<SearchThread> thread_;
    std::shared_ptr<std::atomic<int>> latestSearch_ = std::make_shared<std::atomic<int>>(0);
    int buildGeneration_ = 0;
    // The protected classes the shown index could not open, and those it was built to open.
    QStringList lockedClasses_, openedWhenBuilt_, openedForBuild_;
    int pendingJobs_ = 0;
    QFileSystemWatcher watcher_;
    QTimer refreshTimer_;
};

} // namespace kotopal
