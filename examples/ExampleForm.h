// What screens ① and ② build alike on top of the shared example screen: the group and item
// picture buttons with their selection state, the column titles, the teaser, the stock
// buttons, "例 文 の 保 存", the painted background, the balloon tips and window hook, and
// the drag composition on the example pane.
#pragma once

#include "examples/NewEditionPanel.h"
#include "examples/PaneMarks.h"
#include "examples/PictureButton.h"
#include "examples/core/Categories.h"
#include "shell/BalloonTip.h"
#include "shell/ExampleScreen.h"

#include <QPushButton>
#include <array>

namespace kotopal {

class GradientBackdrop;

class ExampleForm : public ExampleScreen {
    Q_OBJECT
public:
    ~ExampleForm() override;

    // --- Keyboard access and the stock commands ----------------------------------------------
    // The controls in reading order: the group and item buttons, the pane, 例文の保存, the
    // stock, the selected-remark box, then the buttons.
    QList<QWidget *> readingOrder() const;
    enum class ExampleCommand {
        Copy,          // ⑤ コピー
        DeleteAll,     // 左の全文削除
        DeleteCurrent, // 今の文を消す
        SaveAndCopy,   // ⑥ 保存とコピー
        Switch,        // to the other example screen
        ToClass,       // 画面 ③ へ
        SaveExamples,  // 例 文 の 保 存
    };
    QPushButton *commandButton(ExampleCommand command) const;
    // Lets `filter` see the example pane's events first, and tells the pane from others.
    void watchPane(QObject *filter);
    bool isPane(const QObject *o) const;

    // Selection state, as set by the last group and item clicks (see groupBase below).
    int selectedGroupBase() const { return groupBase; }
    int selectedItem() const { return itemNumber; }
    int selectedExample() const { return exampleNumber; }

protected:
    // Column titles Label3(0..5); screen ② has no Label3(4).
    std::array<QLabel *, 6> Label3{};
    QList<PictureButton *> Image1;            // subjects (①) or grade bands (②)
    std::array<PictureButton *, 10> Image2{}; // viewpoints (①) or items (②)
    QLabel *Label4 = nullptr;                 // teaser line

    QPushButton *Command1 = nullptr; // ⑤ コピー
    QPushButton *Command2 = nullptr; // 左の全文削除
    QPushButton *Command3 = nullptr; // 今の文を消す
    QPushButton *Command4 = nullptr; // ⑥ 保存とコピー
    QPushButton *Command5 = nullptr; // switch button
    QPushButton *Command6 = nullptr; // 画面 ③ へ
    QPushButton *Command7 = nullptr; // 例 文 の 保 存
    // 文字を大きく / 文字を小さく: the pane, the selected remark and the stock a step larger.
    QPushButton *largerTextButton = nullptr;
    GradientBackdrop *backdrop = nullptr;
    // Under the pane while the category's file lacks remarks of a new library edition.
    NewEditionPanel *newEdition = nullptr;

public:
    // The colours the painted background shades between, for text that stands on it.
    QList<QColor> backdropColours() const;

protected:
    // Selection state: group base 0 or 10 x (group index + 1), item number 0 or item index
    // + 1, and the example file number that the last item click set.
    qint16 groupBase = 0;
    qint16 itemNumber = 0;
    qint16 exampleNumber = 0;

public:
    const ExampleLibrary &library() const { return library_; }
    // The hidden picture set ImageN of the design, or null when the screen has none.
    virtual const PictureSet *pictureSet(int n) const = 0;

    virtual void Image1_Click(int index) = 0;
    void Image2_Click(int index);
    void Command7_Click();
    void Text1_MouseUp(Qt::MouseButton button);

    // A remark picked outside the pane (the library search) goes into the selected-remark
    // boxes as a drag over the pane would put it there.
    void composeFromElsewhere(const QString &text);
    // Shows category `item` of group `group` as clicking its two buttons does.
    void showCategory(int group, int item);
    // Shows an extra category (a file of Data/extra/) in the pane, as a category of the
    // screen's own: composing from it, saving it with 例 文 の 保 存 and its new edition.
    void showExtraCategory(const QString &path);

protected:
    // "その他の分類(&O)": the extra categories, listed anew each time it opens.
    QMenu *mnuExtra = nullptr;

public:
    void mnuCUT_Click() override;
    void mnuCOPY_Click() override;
    void mnuPASTE_Click() override;

    // The example pane as other windows see it: its text, a signal when it changes, and
    // marks on its lines (the class sheet's "N人に使用中").
    QString paneText() const;
    void setPaneLineMarks(const QList<PaneLineMark> &marks);
    const QList<PaneLineMark> &paneLineMarks() const;
    // The tooltip of the marks at a point of the pane's viewport, or empty.
    QString paneToolTipAt(const QPoint &viewportPos) const;

    BalloonTips *tips() const { return tips_; }
    CSubclass &hook() { return hook_; }

Q_SIGNALS:
    // The pane's text changed: a category was opened or the pane was edited.
    void paneChanged();

protected:
    ExampleForm(Workbench &bench, ScreenId id, QString captionPrefix, const ExampleLibrary &library,
                quint32 gradientStart, quint32 gradientEnd);

    // Where and how a screen lays out the controls both screens have (rectangles and points
    // in twips); what is the same on both screens is not in it.
    struct CommonLayout {
        QRect pane, stock, selectedRemark, hint; // Text1, Text4, Text3, Label2
        QColor paneText, stockText;
        QFont stockFont, hintFont, stockButtonFont, saveFont;
        QPoint teaser;                                     // Label4's top left
        QString teaserText;                                // empty: the load chooses it
        QRect save;                                        // Command7
        QRect largerText;                                  // largerTextButton
        QRect saveAndCopy, deleteCurrent, deleteAll, copy; // Command4, Command3, Command2, Command1
        bool saveAndCopyShown = true;
        QString switchCaption;           // Command5, to the other example screen
        QRect switchButton, classButton; // Command5, Command6
    };
    // Places and dresses the pane, the stock, the selected-remark box and the hint, and makes
    // the teaser and the buttons, in this order.
    void buildCommonControls(const CommonLayout &layout);

    QLabel *makeTitle(int index, const QString &caption, int left, int top, const QColor &colour);
    QPushButton *makeButton(const QString &designName, const QString &caption, const QRect &rect,
                            const QFont &font);
    void makeGroupButtons(const QList<QRect> &rects, const QList<QColor> &faces);
    void makeItemButtons(int left, int width, const QList<int> &tops, const QList<int> &heights);
    static PictureSet makePictureSet(const QStringList &words, const QColor &face);
    // Fills each group's hidden picture set with its item pictures, in the group's colour.
    void fillPictureSets(const QList<QColor> &faces);
    static Picture groupPicture(const QString &word, const QColor &face);

    // Steps of a group click shared by both screens.
    void clearButtonBorders();
    void clearItemButtons();
    void fillItemButtons(int group);

    // Where controls overlap: the stock above the pane, the buttons above the box, and the
    // text of both kept clear of what covers it.
    void arrangeOverlaps();
    // The design draws the stock over the pane's right-hand part and the stock buttons over
    // the selected-remark box's: the text of `box` wraps before `coverLeft` (a position in
    // the body), so that no sentence runs on out of sight.
    static void keepTextLeftOf(TextBox *box, int coverLeft);
    // Room between a text box's frame and its text area.
    static void setTextMargins(TextBox *box, const QMargins &margins);
    // Remembers where the four stock buttons stand by design and places them: there, or,
    // while "⑥ 保存とコピー" shows, stacked under it (their design places overlap it).
    void placeStockButtons();

    // Balloon tips of the named boxes and the window hook: a step of the screen's load.
    void createTipsAndHook(const QList<TextBox *> &boxes);
    // Step 3 of the composition where the screens differ.
    virtual void afterComposing() {}
    void applyTextSize() override;
    void loadExample(int number);
    void loadExampleFile(const QString &path);
    // The file the pane shows: the chosen category's, an extra category's, or none.
    QString currentExamplePath() const;
    void addExtraCategoryMenu();
    // Shows the new-edition remarks the chosen category's file lacks, or hides the strip.
    void refreshNewEdition();
    void takeInNewRemarks(const QList<NewRemark> &remarks);
    void dismissNewEdition();

    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restackStockButtons();

    void paneMenuRequested(const QPoint &pos);
    void showPaneMenu(const QPoint &pos);

    const ExampleLibrary &library_;
    PaneMarks *paneMarks_ = nullptr;
    QRect paneRect_; // the pane's place by design, in pixels
    BalloonTips *tips_ = nullptr;
    CSubclass hook_;
    QList<QRect> stockButtonPlaces_; // Command1, Command2, Command3 by design
    bool paneMenuPending_ = false;
    QPoint paneMenuPos_;
    QString extraPath_; // the extra category in the pane, if one is
    QFont stockFont_;   // the stock's design font
};

} // namespace kotopal
