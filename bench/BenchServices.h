// Services for the benchmarks that build real windows: they ask no question and keep nothing,
// so that what is timed is the program's own work. A message box the benchmark does not expect
// is printed, so a failure cannot pass for a fast run.
#pragma once

#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "platform/core/Launcher.h"
#include "platform/core/SettingsStore.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace kotopal::bench {

class SilentDialogs final : public Dialogs {
public:
    // Messages starting with one of `expected` are the run's own and are not printed.
    explicit SilentDialogs(QStringList expected = {}) : expected_(std::move(expected)) {}
    void inform(QWidget *, const QString &, const QString &text, MessageIcon) override
    {
        for (const QString &e : expected_) {
            if (text.startsWith(e))
                return;
        }
        std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
    }
    bool askYesNo(QWidget *, const QString &, const QString &, MessageIcon) override
    {
        return true;
    }
    bool askRetryCancel(QWidget *, const QString &, const QString &, MessageIcon) override
    {
        return false;
    }
    int chooseButton(QWidget *, const QString &, const QString &, const QStringList &,
                     int defaultButton, MessageIcon) override
    {
        return defaultButton;
    }

private:
    QStringList expected_;
};

class MemoryClipboard final : public Clipboard {
public:
    bool setText(const QString &t) override
    {
        text_ = t;
        return true;
    }
    QString text() const override { return text_; }
    bool hasText() const override { return !text_.isEmpty(); }
    void clear() override { text_.clear(); }

private:
    QString text_;
};

class NoSettings final : public SettingsStore {
public:
    std::optional<QString> value(const QString &, const QString &, const QString &) const override
    {
        return {};
    }
    bool setValue(const QString &, const QString &, const QString &, const QString &) override
    {
        return true;
    }
};

class NoLauncher final : public Launcher {
public:
    bool openWebPage(const QString &) override { return false; }
    bool startProgram(const QString &, const QStringList &) override { return false; }
    QString findProgram(const QString &) const override { return {}; }
};

class NoFileDialogs final : public FileDialogs {
public:
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return {};
    }
};

} // namespace kotopal::bench
