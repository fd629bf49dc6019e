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
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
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
