// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/qt/IconOnFirstUse.h"

#include <QIconEngine>
#include <QPainter>

#include <memory>

namespace ptl {

namespace {

// Answers every question as QIcon(fileName) would, reading the file at the
// first one. Copies share what was read.
class IconOnFirstUseEngine final : public QIconEngine {
public:
    explicit IconOnFirstUseEngine(QString fileName)
        : loaded_(std::make_shared<Loaded>(Loaded{std::move(fileName), {}, false}))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    // QIcon asks for pictures at a device pixel ratio through this hook,
    // with the size already in device pixels.
    void virtual_hook(int id, void* data) override
    {
        switch (id) {
        case ScaledPixmapHook: {
            auto& wanted = *static_cast<ScaledPixmapArgument*>(data);
            wanted.pixmap =
                icon().pixmap(wanted.size / wanted.scale, wanted.scale, wanted.mode, wanted.state);
            break;
        }
        case IsNullHook:
            *static_cast<bool*>(data) = icon().isNull();
            break;
        default:
            QIconEngine::virtual_hook(id, data);
        }
    }
    QString key() const override { return QStringLiteral("IconOnFirstUse"); }
    QIconEngine* clone() const override { return new IconOnFirstUseEngine(*this); }

private:
    struct Loaded {
        QString fileName;
        QIcon icon;
        bool read;
    };

    const QIcon& icon()
    {
        if (!loaded_->read) {
            loaded_->icon = QIcon(loaded_->fileName);
            loaded_->read = true;
        }
        return loaded_->icon;
    }

    std::shared_ptr<Loaded> loaded_; // the window's thread only, as every QIcon
};

} // namespace

QIcon iconOnFirstUse(const QString& fileName)
{
    return QIcon(new IconOnFirstUseEngine(fileName));
}

} // namespace ptl
