// SPDX-License-Identifier: GPL-3.0-or-later
// The frame on X11, from the window manager's _NET_FRAME_EXTENTS (EWMH).
// Other platforms of this side (offscreen, Wayland) tell no frame before
// mapping; Qt's own answer is taken there.
#include "form/qt/WindowFrame.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace ptl {

namespace {

// How long the window manager may take to answer the request for its
// estimate. Window managers answer within a round trip or two.
constexpr int estimateWaitMilliseconds = 500;

xcb_connection_t* x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The names the frame is asked and told by. An X server keeps its atoms for
// its life: they are asked for once, all in one round trip.
struct FrameAtoms {
    xcb_atom_t extents = XCB_ATOM_NONE;
    xcb_atom_t request = XCB_ATOM_NONE;
    xcb_atom_t check = XCB_ATOM_NONE;
    xcb_atom_t supported = XCB_ATOM_NONE;
};

const FrameAtoms& frameAtoms(xcb_connection_t* connection)
{
    static xcb_connection_t* askedOn = nullptr;
    static FrameAtoms atoms;
    if (askedOn == connection) {
        return atoms;
    }
    const char* const names[] = {"_NET_FRAME_EXTENTS", "_NET_REQUEST_FRAME_EXTENTS",
                                 "_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED"};
    xcb_atom_t* const into[] = {&atoms.extents, &atoms.request, &atoms.check, &atoms.supported};
    xcb_intern_atom_cookie_t cookies[4];
    for (int i = 0; i < 4; ++i) {
        cookies[i] = xcb_intern_atom(connection, 0,
                                     static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    }
    for (int i = 0; i < 4; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        *into[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
    }
    askedOn = connection;
    return atoms;
}

xcb_get_property_cookie_t askProperty(xcb_connection_t* connection, xcb_window_t window,
                                      xcb_atom_t name, xcb_atom_t type)
{
    return xcb_get_property(connection, 0, window, name, type, 0, 1024);
}

// The 32-bit values of a window's property asked for, empty when it has none.
std::vector<std::uint32_t> propertyAnswer(xcb_connection_t* connection,
                                          xcb_get_property_cookie_t cookie, xcb_atom_t type)
{
    std::vector<std::uint32_t> values;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (reply && reply->type == type && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

std::vector<std::uint32_t> property(xcb_connection_t* connection, xcb_window_t window,
                                    xcb_atom_t name, xcb_atom_t type)
{
    return propertyAnswer(connection, askProperty(connection, window, name, type), type);
}

// The window manager tells the frame in the screen's pixels; the program
// places windows in Qt's logical pixels, which are larger where Qt scales
// (QT_SCALE_FACTOR, high-DPI screens).
std::optional<FrameMargins> frameExtents(xcb_connection_t* connection, xcb_window_t window,
                                         xcb_atom_t extentsAtom, qreal devicePixelRatio)
{
    const std::vector<std::uint32_t> values =
        property(connection, window, extentsAtom, XCB_ATOM_CARDINAL);
    if (values.size() != 4) {
        return std::nullopt;
    }
    const auto logical = [devicePixelRatio](std::uint32_t pixels) {
        return qRound(static_cast<qreal>(pixels) / devicePixelRatio);
    };
    // _NET_FRAME_EXTENTS is left, right, top, bottom.
    return FrameMargins{logical(values[0]), logical(values[2]), logical(values[1]),
                        logical(values[3])};
}

xcb_window_t rootAnswer(xcb_connection_t* connection, xcb_query_tree_cookie_t cookie)
{
    xcb_query_tree_reply_t* reply = xcb_query_tree_reply(connection, cookie, nullptr);
    const xcb_window_t root = reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return root;
}

// A running EWMH window manager that answers frame estimate requests.
bool windowManagerEstimatesFrames(xcb_connection_t* connection, xcb_window_t root,
                                  const FrameAtoms& atoms)
{
    const std::vector<std::uint32_t> wm = property(connection, root, atoms.check, XCB_ATOM_WINDOW);
    if (wm.size() != 1) {
        return false;
    }
    const xcb_get_property_cookie_t named =
        askProperty(connection, wm[0], atoms.check, XCB_ATOM_WINDOW);
    const xcb_get_property_cookie_t listed =
        askProperty(connection, root, atoms.supported, XCB_ATOM_ATOM);
    // The check window names itself while its window manager lives.
    const bool alive = propertyAnswer(connection, named, XCB_ATOM_WINDOW) == wm;
    const std::vector<std::uint32_t> supported = propertyAnswer(connection, listed, XCB_ATOM_ATOM);
    return alive && std::find(supported.begin(), supported.end(), atoms.request) != supported.end();
}

} // namespace

// Sees the window manager set the frame property of one window.
class WindowFrame::Watch final : public QAbstractNativeEventFilter {
public:
    Watch(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t extents, WindowFrame& frame)
        : connection_(connection), window_(window), extents_(extents), frame_(frame)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~Watch() override
    {
        if (QCoreApplication::instance() != nullptr) {
            QCoreApplication::instance()->removeNativeEventFilter(this);
        }
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) {
            return false;
        }
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->window == window_ && notify->atom == extents_) {
            frame_.frameToldAgain();
        }
        return false; // Qt reads the property too
    }

    xcb_connection_t* connection_;
    xcb_window_t window_;
    xcb_atom_t extents_;
    WindowFrame& frame_;
};

WindowFrame::WindowFrame(QWidget& window) : WindowFrame(window, Answer::Awaited) {}

WindowFrame::WindowFrame(QWidget& window, Answer answer) : window_(&window)
{
    const WId native = window.winId(); // creates the native window, unmapped
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) {
        if (const QWindow* handle = window.windowHandle()) {
            const QMargins margins = handle->frameMargins();
            margins_ = {margins.left(), margins.top(), margins.right(), margins.bottom()};
        }
        return;
    }
    const auto id = static_cast<xcb_window_t>(native);
    const FrameAtoms& atoms = frameAtoms(connection);
    watch_ = std::make_unique<Watch>(connection, id, atoms.extents, *this);
    const xcb_query_tree_cookie_t tree = xcb_query_tree(connection, id);
    if (const std::optional<FrameMargins> known =
            frameExtents(connection, id, atoms.extents, window.devicePixelRatioF())) {
        margins_ = *known;
        std::free(xcb_query_tree_reply(connection, tree, nullptr));
        return;
    }
    const xcb_window_t root = rootAnswer(connection, tree);
    if (root == XCB_WINDOW_NONE || !windowManagerEstimatesFrames(connection, root, atoms)) {
        return; // no window manager: no frame
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = atoms.request;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    asked_ = true;
    if (answer == Answer::Awaited) {
        settle();
    }
}

void WindowFrame::settle()
{
    if (!asked_ || !watch_ || !window_) {
        return;
    }
    asked_ = false;
    // Asked on the connection directly: the answer is a property, so this
    // needs no event pass (and lets no user input in).
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < estimateWaitMilliseconds) {
        if (const std::optional<FrameMargins> estimate =
                frameExtents(watch_->connection_, watch_->window_, watch_->extents_,
                             window_->devicePixelRatioF())) {
            margins_ = *estimate;
            return;
        }
        QThread::msleep(2);
    }
}

WindowFrame::~WindowFrame() = default;

void WindowFrame::frameToldAgain()
{
    const std::optional<FrameMargins> told =
        frameExtents(watch_->connection_, watch_->window_, watch_->extents_,
                     window_ ? window_->devicePixelRatioF() : 1.0);
    if (!told || *told == margins_) {
        return;
    }
    margins_ = *told;
    if (changed_) {
        // Not from inside the native event filter: the window is moved and
        // resized from the event loop.
        QMetaObject::invokeMethod(
            window_, [changed = changed_] { changed(); }, Qt::QueuedConnection);
    }
}

} // namespace ptl
