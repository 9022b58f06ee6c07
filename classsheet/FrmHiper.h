// Screen ③, the class screen: the sheet of one class of up to 40 pupils, the individual
// copy, per-pupil correction, and the commands that save, load, import and clear the sheet.
#pragma once

#include "classsheet/FieldSettings.h"
#include "classsheet/core/ClassDataSet.h"
#include "classsheet/core/ClassFields.h"
#include "classsheet/core/ClassSheet.h"
#include "shell/WorkScreen.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <functional>

namespace kotopal {

class ClickZone;
class CountBadge;
class RosterBox;
class RowNumberStrip;
class Formhozon3;
class Rfiles;
class frmFO;

class FrmHiper : public WorkScreen, public FieldHost {
    Q_OBJECT
public:
    explicit FrmHiper(Workbench &bench);
    ~FrmHiper() override;
    void Form_Load() override;
    // "Kotopal　画面 ③  " and today's date.
    void setDateCaption();

    // --- The sheet's rows, for the other windows --------------------------------------------
    // The remark of pupil `row` (0..39) as its box holds it ("\n" line breaks), and a new
    // one, which counts as typed (the sheet is edited, the count and marks follow).
    QString pupilRemark(int row) const;
    void setPupilRemark(int row, const QString &text);
    // Whether pupil `row`'s check is on.
    bool isPupilChecked(int row) const;
    // The roster box's text ("\n" line breaks).
    QString rosterText() const;
    // The pupil last put into the edit box (the target of 修正), and its name from the set's
    // roster file (empty when the set has none).
    int selectedPupil() const { return selectedRow; }
    QString selectedPupilName() const { return selectedName; }
    // The pupil edit box's text, and a new one (as typed: 修正 writes it back).
    QString editBoxText() const;
    void setEditBoxText(const QString &text);
    // Blink ticks since the last individual copy.
    int blinkTicks() const { return blinkCounter; }
    // The whole class's remarks as the last save-all wrote them (the hidden 全員分 box).
    void setSavedClassText(const QString &text);

    // --- Fields (記入欄) ----------------------------------------------------------------------
    // A class has one or more fields (総合所見, 道徳 …); the 40 boxes show the current one.
    // The first field is the class itself, as a sheet without fields has it.
    QList<RemarkField> fields() const override;
    int currentField() const { return currentField_; } // 0 = 総合所見
    // Shows field `field` in the 40 boxes. What every field holds is kept, and what the
    // edit box holds for a pupil and has not been written back waits for the teacher's
    // return to that field.
    void setCurrentField(int field);
    // The 40 remarks of field `field` ("\n" line breaks), as the sheet holds them now; the
    // current field's are the boxes'.
    QStringList fieldRemarks(int field) const override;
    bool holdsDraft(int field) const override;
    // Every field, the roster, in file form (CR LF), as a save-all writes them.
    ClassContent classContent() const;
    // Pupil `row` of field `field` into the edit box, screen ③ in front with the caret at
    // the end, as a click on the pupil's box in that field. The pupil already in the edit box
    // keeps, in another field, what was typed for it there and not written back.
    void openPupilInField(int row, int field);
    // 記入欄の設定 has changed the fields (FieldHost).
    void arrangeFields(const QList<RemarkField> &fields, const QList<int> &origins) override;
    // Opens 記入欄の設定 ("記入欄の設定(&F)..." of the file menu).
    void openFieldSettings();
    FieldSettings *fieldSettings() const;

    // --- Keyboard access ------------------------------------------------------------------
    // The controls in reading order: the roster, the pupil being edited and its buttons,
    // the pupils in their numbers' order, then the composition box and the buttons under it.
    QList<QWidget *> readingOrder() const;
    // The buttons that get keys of their own.
    enum class SheetCommand { IndividualCopy, WriteBack, SaveAll, Load, ToScreen1, ToScreen2 };
    QAbstractButton *commandButton(SheetCommand command) const;

    // --- Handlers ----------------------------------------------------------------------------
    void Command1_Click();          // individual copy
    void Timer1_Timer();            // blink step
    void Text4_Click(int row);      // select pupil
    void Command3_Click();          // write back
    void Image1_Click(int row);     // toggle a check
    void Command7_Click();          // font toggle
    void Command8_Click(int index); // 0: narrow, 1: widen
    void Command4_Click();          // start a save
    void Command6_Click();          // open the load dialog
    void mnuYomikomi_Click();
    void mnuKESU_Click();  // new
    void mnuKESU2_Click(); // clear all but the roster
    void mnuMEIBO_Click(); // roster import
    void mnuCUT_Click() override;
    void mnuCOPY_Click() override;
    void mnuPASTE_Click() override;
    // Ctrl+Enter (step 1) / Ctrl+Shift+Enter (step -1) in the edit box: write back, then
    // the next or previous pupil of the roster into the edit box, caret at the end.
    void writeBackAndStep(int step);

    // --- What the dialogs use ---------------------------------------------------------------
    // The sheet in file form (CR LF line breaks).
    SheetContent sheetContent() const;
    // Whether a pupil remark of any field or the roster holds text.
    bool sheetHasData() const;
    // Fills the boxes and the roster from a loaded set and shows its name; the set is now
    // the one on the sheet. A set is a class of one field.
    void showLoadedSet(const QString &setName, const SheetContent &sheet);
    // The same for a class of any number of fields; the first field is shown.
    void showLoadedClass(const QString &className, const ClassContent &content);
    // A save-all of the class under `setName` has completed; `saved` is what it wrote.
    void sheetSavedAs(const QString &setName, const ClassContent &saved);
    // After a load or its refusal: 修正 off, edit box empty, header at rest.
    void resetEditBox();
    void setRosterText(const QString &fileText);
    // Reads a roster file (text in a Japanese encoding, or a spreadsheet) into the roster box,
    // as 名簿ファイルを開く does; a file that cannot be read is named in a message over
    // `dialogParent` and the roster stays as it was. True when the roster was replaced.
    bool importRosterFile(const QString &path, QWidget *dialogParent);
    // Opens the load dialog with the set of the marker file `path` chosen (a set lies in the
    // application folder; one elsewhere is refused with a message).
    void offerSetOfMarker(const QString &path);

    // --- The sheet as a whole, for keeping unsaved work safe ---------------------------------
    // The set whose files the sheet shows: named by the last completed load or save, empty
    // after 新規作成 and before any load or save.
    QString setOnSheet() const;
    // Whether a pupil remark of any field, the roster or the fields themselves differ from
    // what the last load or save-all left on disk (after 新規作成 and at start: from an
    // empty sheet).
    bool hasUnsavedChanges() const;
    // Puts back a sheet kept elsewhere (a recovery file): the 40 boxes, the roster and the
    // set on the sheet. It counts as unsaved until the next save-all.
    void restoreSheet(const QString &setName, const SheetContent &sheet);
    // The same for a class of any number of fields.
    void restoreClass(const QString &setName, const ClassContent &content);

    // --- What the remark check uses -----------------------------------------------------------
    // The current field's 40 remarks as the boxes hold them ("\n" line breaks) and roster
    // lines 1 to 40.
    QStringList pupilRemarks() const;
    QStringList rosterNames() const;
    // Selects pupil `row` as a click on its box does, then `length` characters of its remark
    // from `start` in the pupil edit box, ready for 修正.
    void selectPupilText(int row, qsizetype start, qsizetype length);
    // A frame around a pupil remark box: red for an error, amber for a warning.
    enum class PupilMark { None, Warning, Error };
    void setPupilMark(int row, PupilMark mark);
    PupilMark pupilMark(int row) const;
    QColor pupilMarkColour(int row) const;
    // Whether a remark is too long for the report card. While the edit box holds such a
    // remark the pupil header is shown on red.
    void setOverLimitTest(std::function<bool(const QString &)> test);
    bool headerShowsOverLimit() const { return headerOverLimit_; }
    // The remark check's settings: the limit of the first field (総合所見) and the count
    // every box's count uses. The other fields keep their own limits.
    void setRemarkLimit(const RemarkLimit &limit, const CountRules &rules);
    // The current field's limit, which the boxes' counts follow.
    RemarkLimit remarkLimit() const { return fields_.at(currentField_).limit; }
    // The count shown in the corner of pupil box `row`.
    const CountBadge *countBadge(int row) const { return countBadges_[row]; }

Q_SIGNALS:
    // A pupil remark box or the roster changed, by typing or by any command.
    void sheetEdited();
    // "所見チェック(&K)" was chosen.
    void remarkCheckRequested();
    // "表計算・校務システムへ書き出す(&E)..." and "表計算ソフト用にコピー(&T)" were chosen.
    void exportRequested();
    void tableCopyRequested();
    // "児童の所見一覧(&L)" was chosen.
    void pupilRemarksRequested();
    // Pupil `row` was put into the edit box (a click on its box, or a command that selects).
    void pupilSelected(int row);
    // hasUnsavedChanges() became `unsaved`.
    void unsavedChangesChanged(bool unsaved);
    // The boxes now show field `field`.
    void currentFieldChanged(int field);
    // The fields were added, renamed, ordered, removed or given other limits, or another
    // class's fields came with a load.
    void fieldsChanged();

public:
    // The dialogs while they exist (the save and load dialogs go when closed).
    Formhozon3 *saveDialog() const;
    Rfiles *loadDialog() const;
    frmFO *rosterDialog() const;

    // Width of the pupil edit box in layout units.
    int editBoxWidth() const { return editBoxWidth_; }
    QColor checkCaptionColour(int row) const;
    QColor remarkBackground(int row) const;
    QColor headerColour() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A drag of one local file over the roster box, and its drop. True when handled.
    bool rosterDropEvent(QEvent *event);
    // A class data set's marker file dragged over the sheet, and its drop: the load dialog
    // opens with that set chosen. True when handled.
    bool markerDropEvent(QEvent *event);
    void keyPressEvent(QKeyEvent *e) override;

private:
    // --- Controls, named as the design names them ---------------------------------------
    std::array<TextBox *, kPupilRows> Text4{};    // pupil remark boxes
    std::array<QCheckBox *, kPupilRows> Check1{}; // pupil checks "1番" … "40番"
    std::array<ClickZone *, kPupilRows> Image1{}; // click zones over the row numbers
    RosterBox *Text8 = nullptr;                   // class roster
    RowNumberStrip *rowNumbers = nullptr;         // the strip of numbers beside the roster
    TextBox *Text7 = nullptr;                     // the row numbers as text, never shown
    TextBox *Text6 = nullptr;                     // pupil edit box
    QLabel *Label3_2 = nullptr;                   // pupil header, Label3(2) of the design
    QCheckBox *Check2 = nullptr;                  // 日付の挿入
    TextBox *Text5 = nullptr;                     // class remark text during a save, hidden
    TextBox *Text1 = nullptr;                     // hidden, always empty (edit menu source)
    TextBox *Text2 = nullptr;                     // hidden buffer of the edit menu
    QTimer Timer1{this};                          // blink, 500 ms

    QPushButton *Command6 = nullptr;         // 作成データの読み込み
    QPushButton *Command3 = nullptr;         // 修正
    QPushButton *Command7 = nullptr;         // 文字を大きく / 文字を小さく
    std::array<QPushButton *, 2> Command8{}; // ← →
    QPushButton *Command4 = nullptr;         // 全データの保存とコピー
    QPushButton *Command1 = nullptr;         // 個別　コピー
    QPushButton *Command2 = nullptr;         // 画面①へ
    QPushButton *Command5 = nullptr;         // 画面②へ

    QLabel *rosterLabel = nullptr;            // "クラス名簿 (貼り付け可）"
    QLabel *selectedRemarkLabel = nullptr;    // label of the selected-remark box
    std::array<QLabel *, 4> rosterHeadings{}; // "名簿" over each check column
    std::array<QLabel *, 4> remarkHeadings{}; // "個人の所見(1～10)" …

    QMenu *mnuFILE = nullptr;
    QAction *mnuKESU = nullptr;
    QAction *mnuYomikomi = nullptr;
    QAction *mnuKESU2 = nullptr;
    QAction *mnuMEIBO = nullptr;
    // The two spreadsheet items get their work from sheetio (attachSpreadsheetTools).
    QAction *mnuExport = nullptr;    // "表計算・校務システムへ書き出す(&E)..."
    QAction *mnuCopyTable = nullptr; // "表計算ソフト用にコピー(&T)"
    QAction *mnuloadAll = nullptr;   // "全員分所見を開く(&A)", mnuload of the design
    QAction *mnuCheck = nullptr;     // "所見チェック(&K)", Ctrl+K

    // "児童の所見一覧(&L)", Ctrl+L: the pane gets its work from PupilRemarksPane.
    QMenu *mnuTools = nullptr; // "ツール(&T)": the check and the pupil's remarks
    QAction *mnuPupilRemarks = nullptr;

    // --- Window state ----------------------------------------------------------------------
    int selectedRow = 0;  // row last put into the edit box; target of 修正
    QString selectedName; // its name from the set roster file, or empty
    int blinkCounter = 0; // blink ticks since the last individual copy

    // The pupil of the roster `step` rows on from `row` (blank roster lines are no pupil;
    // an empty roster has 40), or -1 when there is none.
    int neighbourPupil(int row, int step) const;
    // Scrolls the window, where it scrolls, so that pupil `row`'s box shows.
    void showPupilBox(int row);
    // The text box of this screen that has the keyboard focus, or null.
    TextBox *focusedTextBox() const;
    void buildSheet();
    void applyTextSize() override;
    void setCheckCaptionColour(int row, const QColor &c);
    void fitCheckCaption(int row);
    void setRemarkBackground(int row, bool selected);
    void setHeader(const QString &text, const QColor &colour);
    void setEditBoxWidth(int units);
    void placeRowZones();
    void openSaveDialog();
    bool isSheetTextBox(QObject *o) const;
    // The sheet as it now is counts as saved (or as nothing to save).
    void markSheetSaved();
    void sheetBoxChanged(int index); // 0..39 pupil boxes, 40 the roster
    void setOnSheetChanged(const QString &setName);

    // What the last load or save left on disk, in widget form; index 40 is the roster.
    std::array<QString, kPupilRows + 1> savedTexts_{};
    std::array<bool, kPupilRows + 1> differs_{};
    int differing_ = 0;
    bool fillingSheet_ = false; // a whole sheet is being put into the boxes

    void updateHeaderWarning();
    // The chosen pupil's count in every field, as the header's tooltip and description.
    void updateHeaderNote();
    // The count in the corner of pupil box `row` and its accessible description.
    void updatePupilCount(int row);
    void updatePupilCount(int row, const QString &text); // `text`: the box's text
    std::array<CountBadge *, kPupilRows> countBadges_{};
    CountRules countRules_;

    // The fields, and for each its 40 remarks in widget form: the current field's live in
    // the boxes (its entry here is filled when another field is shown). What the last load
    // or save left on disk, field by field, for hasUnsavedChanges().
    struct EditDraft {
        int row = -1; // the pupil the edit box held, or -1
        QString text;
    };
    QList<RemarkField> fields_{firstRemarkField()};
    QList<RemarkField> savedFields_{firstRemarkField()};
    QList<QStringList> fieldTexts_{QStringList(kPupilRows)};
    QList<QStringList> savedFieldTexts_{QStringList(kPupilRows)};
    QList<EditDraft> drafts_{EditDraft{}};
    int currentField_ = 0;
    RemarkLimit checkLimit_; // the remark check's limit, a one-field class's
    QList<RemarkField> fieldsOf(const ClassContent &content) const;
    int otherFieldsDiffering_ = 0; // remarks of the fields not shown that differ from disk
    bool unsavedShown_ = false;    // hasUnsavedChanges() as unsavedChangesChanged told it
    QComboBox *fieldChoice_ = nullptr;
    QLabel *fieldLabel_ = nullptr;
    QAction *fieldSettingsAction_ = nullptr;
    QPointer<FieldSettings> fieldSettings_;
    // Puts `texts` (widget form) into the 40 boxes, the sheet's state untouched.
    void fillBoxes(const QStringList &texts);
    // Puts field `field`'s texts into the boxes and makes it current, keeping the one
    // shown until now.
    void showField(int field);
    // The edit box's pupil in the field now shown, or its draft for this field.
    void reselectPupilInField();
    void keepCurrentFieldTexts();
    void countOtherFieldsDiffering();
    // differs_ and the counts for the boxes and the roster, after the boxes were filled.
    void recountSheet();
    void updateUnsaved();
    void fieldListChanged();
    void fillFieldChoice();
    void updateCaption();
    void updateFieldHeadings();
    // A header text with the field named, where the class has more than one.
    QString withFieldName(const QString &header) const;
    // The same for the pupil header, within the header's width.
    QString headerWithFieldName(const QString &header) const;
    std::array<class MarkFrame *, kPupilRows> markFrames_{};
    std::function<bool(const QString &)> overLimitTest_;
    bool headerOverLimit_ = false;

    int editBoxWidth_ = kEditBoxLoadWidth;
    QPointer<Formhozon3> saveDialog_;
    QPointer<Rfiles> loadDialog_;
    QPointer<frmFO> rosterDialog_;
};

} // namespace kotopal
