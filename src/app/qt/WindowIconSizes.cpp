// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/qt/WindowIconSizes.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace ptl {

namespace {

class WindowIconSizesEngine final : public QIconEngine {
public:
    explicit WindowIconSizesEngine(QIcon source) : source_(std::move(source)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        source_.paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return source_.actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return source_.pixmap(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return source_.isNull() ? QList<QSize>() : windowIconSizes;
    }
    bool isNull() override { return source_.isNull(); }
    void virtual_hook(int id, void* data) override
    {
        switch (id) {
        case ScaledPixmapHook: {
            auto& wanted = *static_cast<ScaledPixmapArgument*>(data);
            wanted.pixmap =
                source_.pixmap(wanted.size / wanted.scale, wanted.scale, wanted.mode, wanted.state);
            break;
        }
        case IsNullHook:
            *static_cast<bool*>(data) = source_.isNull();
            break;
        default:
            QIconEngine::virtual_hook(id, data);
        }
    }
    QString key() const override { return QStringLiteral("WindowIconSizes"); }
    QIconEngine* clone() const override { return new WindowIconSizesEngine(source_); }

private:
    QIcon source_;
};

} // namespace

QIcon atWindowIconSizes(const QIcon& source)
{
    return QIcon(new WindowIconSizesEngine(source));
}

} // namespace ptl
