// The start window.
#include "shell/Formdai.h"

#include "platform/Accessible.h"
#include "platform/Services.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Twips.h"
#include "shell/Assets.h"
#include "shell/FormdaiPicture.h"
#include "shell/core/Captions.h"

#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QResource>
#include <QScreen>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {
constexpr int kWidth = 4590, kHeight = 4620;
constexpr int kButtonTop = 4080, kButtonWidth = 1125, kButtonHeight = 405;
// What waits for the first paint runs at the latest this long after the window was shown.
constexpr int kOnScreenAtTheLatestMs = 1000;

// Runs `then` once, from the event loop, after `widget`'s first paint.
class AfterFirstPaint final : public QObject {
public:
    AfterFirstPaint(QWidget *widget, std::function<void()> then)
        : QObject(widget), then_(std::move(then))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // After the paint has been flushed to the display.
            QTimer::singleShot(0, parent(), then_);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> then_;
};

} // namespace

QPixmap startPicture(QSize size, qreal dpr, bool *prerendered)
{
    initAssets();
    if (size == kStartPictureSize) {
        for (const int percent : kPrerenderedScales) {
            if (!qFuzzyCompare(dpr * 100, qreal(percent)))
                continue;
            const QSize pixels = size * dpr;
            const QByteArray data =
                QResource(prerenderedStartPictureName(percent)).uncompressedData();
            if (data.size() == qsizetype(pixels.width()) * pixels.height() * 4) {
                // A copy: an image over `data` would be handed to the pixmap as it is and
                // outlive it.
                QPixmap pm = QPixmap::fromImage(
                    QImage(reinterpret_cast<const uchar *>(data.constData()), pixels.width(),
                           pixels.height(), pixels.width() * 4, QImage::Format_RGB32)
                        .copy());
                pm.setDevicePixelRatio(dpr);
                if (prerendered)
                    *prerendered = true;
                return pm;
            }
        }
    }
    if (prerendered)
        *prerendered = false;
    return QPixmap::fromImage(renderStartPicture(u":/kotopal/start.svg"_s, size, dpr));
}

Formdai::Formdai(Services &services, SingleInstance &instance, std::function<void()> onOk)
    : services_(services), instance_(instance), onOk_(std::move(onOk))
{
    setObjectName(u"Formdai"_s);
    setAccessibleName(u"Kotopal"_s);
    setWindowTitle(u"Kotopal"_s);
    // No border, no taskbar entry, above every other window.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(twipsToPixels(kWidth), twipsToPixels(kHeight));

    Image1 = named(new QLabel(this), u"Image1"_s, u"Kotopal 所見作成支援"_s);
    Image1->setGeometry(twipsRect(0, 0, 4575, 4635));
    Image1->setFrameShape(QFrame::Box);
    Image1->setLineWidth(1);
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    Image1->setPixmap(startPicture(Image1->size(), dpr));

    Command1 = named(new QPushButton(u"OK"_s, this), u"Command1"_s, u"OK"_s);
    QFont f = Command1->font();
    f.setPointSizeF(13.5);
    f.setBold(true);
    Command1->setFont(f);
    Command1->setGeometry(twipsRect(leftTwips_, kButtonTop, kButtonWidth, kButtonHeight));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    Timer1.setParent(this);
    Timer1.setObjectName(u"Timer1"_s);
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

bool Formdai::Form_Load()
{
    Timer1.start();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->geometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    bounceStep_ = 21;
    if (!instance_.acquire(SingleInstance::Listen::Later)) {
        services_.dialogs.inform(
            this, QString(),
            u" すでにこのアプリケーションは開かれてます！！！\r\n　　「左下」か「タスクバー」の中に最小化されていませんか？"_s,
            MessageIcon::None);
        // Then the running copy comes forward, so that the teacher finds it.
        instance_.askRunningCopyToShow();
        Timer1.stop();
        close();
        return false;
    }
    // A second start finds the channel once the window is on the screen; until then it tries
    // again (SingleInstance::askRunningCopyToShow), so none is missed.
    whenOnScreen([this] { instance_.listen(); });
    show();
    raise();
    activateWindow();
    Command1->setFocus();
    return true;
}

void Formdai::whenOnScreen(std::function<void()> then)
{
    auto pending = std::make_shared<std::function<void()>>(std::move(then));
    const auto once = [pending] {
        if (std::function<void()> f = std::exchange(*pending, nullptr))
            f();
    };
    new AfterFirstPaint(this, once);
    QTimer::singleShot(kOnScreenAtTheLatestMs, this, once);
}

void Formdai::Command1_Click()
{
    Timer1.stop();
    close();
    // The window is closed before the callback runs; an empty callback is skipped, as calling it
    // would throw.
    if (onOk_)
        onOk_();
}

void Formdai::Timer1_Timer()
{
    // The qualified name is needed because the member bounceStep() hides the free function. The
    // returned step is stored, so the next tick continues from it.
    bounceStep_ = kotopal::bounceStep(leftTwips_, kButtonWidth, kWidth, bounceStep_);
    leftTwips_ += bounceStep_;
    Command1->setGeometry(twipsRect(leftTwips_, kButtonTop, kButtonWidth, kButtonHeight));
}

} // namespace kotopal
