// What screens ① and ② share and what other screens reach on them: the example pane, the
// copy buffer, the remark stock, the navigation hint and the caption clock.
#pragma once

#include "shell/HintLabel.h"
#include "shell/WorkScreen.h"

#include <QLabel>
#include <QTimer>

namespace kotopal {

class ExampleScreen : public WorkScreen {
    Q_OBJECT
public:
    ExampleScreen(Workbench &bench, ScreenId id, QString captionPrefix);

protected:
    TextBox *Text1 = nullptr;    // example pane
    TextBox *Text2 = nullptr;    // copy buffer, never shown
    TextBox *Text4 = nullptr;    // remark stock, read-only
    HintLabel *Label2 = nullptr; // navigation hint
    QTimer Timer1;               // caption clock, 60 s

    QAction *mnuSearch = nullptr; // 文例検索(&K), Ctrl+F: the library search

public:
    // The example pane's selected text; the selection collapsed (the text stays), or removed
    // with its text.
    QString paneSelection() const;
    void collapsePaneSelection();
    void removePaneSelection();
    // The copy buffer (the hidden box a fragment is taken into and inserted from).
    QString copyBuffer() const;
    void setCopyBuffer(const QString &text);
    // The remark stock: its text, a new one, and an entry added at its end (undoable there).
    QString remarkStock() const;
    void setRemarkStock(const QString &text);
    void appendToRemarkStock(const QString &entry);

    // Shows `text` in the navigation hint.
    void showHint(const QString &text);

    // The other example screen (① for ②, ② for ①).
    ExampleScreen &other() const;

    // Screen ① stops its hint rotation here; screen ② has none.
    virtual void stopHintRotation() {}
    void Timer1_Timer();
    void setCaptionFromClock();

protected:
    // Menu bar of the example screens: 終了, the hidden 編集, ☆/★ 画面 移動, 最小化, 使い方,
    // バージョン情報, the hidden 保存所見を開く, 終了.
    void buildMenus(const QString &switchCaption,
                    const QList<std::pair<SwitchControl, QString>> &switches);
    QAction *mnuload = nullptr;

private:
    QString captionPrefix_;
};

} // namespace kotopal
