#include "windowplacement.h"

#include <QGuiApplication>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif

namespace {

#if QT_CONFIG(xcb)

// Long enough for a window manager under load, short enough to pass unnoticed at start-up.
constexpr std::chrono::milliseconds FrameExtentsWait(100);
// _NET_FRAME_EXTENTS: left, right, top, bottom.
constexpr std::uint32_t FrameExtentsLength = 4;
// Far more than any window manager lists in _NET_SUPPORTED.
constexpr std::uint32_t SupportedAtomsLength = 4096;

template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPointer<Reply> owned(Reply *reply)
{
    return {reply, &std::free};
}

struct Atoms {
    xcb_atom_t supported;
    xcb_atom_t request;
    xcb_atom_t extents;
};

std::optional<Atoms> internAtoms(xcb_connection_t *connection)
{
    constexpr std::array<const char *, 3> names{"_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS",
                                                "_NET_FRAME_EXTENTS"};
    std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i)
        cookies[i] = xcb_intern_atom(connection, 0,
                                     static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    std::array<xcb_atom_t, names.size()> atoms{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto reply = owned(xcb_intern_atom_reply(connection, cookies[i], nullptr));
        if (!reply)
            return std::nullopt;
        atoms[i] = reply->atom;
    }
    return Atoms{atoms[0], atoms[1], atoms[2]};
}

ReplyPointer<xcb_get_property_reply_t> property(xcb_connection_t *connection, xcb_window_t window,
                                                xcb_atom_t name, xcb_atom_t type,
                                                std::uint32_t length)
{
    return owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, length), nullptr));
}

bool managerSupports(xcb_connection_t *connection, xcb_window_t root, const Atoms &atoms)
{
    const auto reply =
        property(connection, root, atoms.supported, XCB_ATOM_ATOM, SupportedAtomsLength);
    if (!reply || reply->format != 32)
        return false;
    const auto *begin = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    const auto *end = begin + xcb_get_property_value_length(reply.get()) / sizeof(xcb_atom_t);
    return std::find(begin, end, atoms.request) != end;
}

std::optional<QMargins> frameExtents(xcb_connection_t *connection, xcb_window_t window,
                                     const Atoms &atoms)
{
    const auto reply =
        property(connection, window, atoms.extents, XCB_ATOM_CARDINAL, FrameExtentsLength);
    if (!reply || reply->format != 32 || reply->value_len != FrameExtentsLength)
        return std::nullopt;
    const auto *sides = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    return QMargins(static_cast<int>(sides[0]), static_cast<int>(sides[2]),
                    static_cast<int>(sides[1]), static_cast<int>(sides[3]));
}

void sendFrameExtentsRequest(xcb_connection_t *connection, xcb_window_t root, xcb_window_t window,
                             const Atoms &atoms)
{
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = atoms.request;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&request));
    xcb_flush(connection);
}

// Asks the window manager for the frame it will give the unmapped window, in device pixels.
// Every poll is a round trip to the server, during which the window manager can answer.
QMargins requestedFrameExtents(xcb_connection_t *connection, xcb_window_t window)
{
    const auto atoms = internAtoms(connection);
    const auto geometry =
        owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!atoms || !geometry || !managerSupports(connection, geometry->root, *atoms))
        return {};
    sendFrameExtentsRequest(connection, geometry->root, window, *atoms);
    const auto deadline = std::chrono::steady_clock::now() + FrameExtentsWait;
    do {
        if (const auto extents = frameExtents(connection, window, *atoms))
            return *extents;
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
}

// Rounded up, so a frame at the screen's edge is never cut by a fraction of a pixel.
QMargins deviceIndependent(QMargins native, qreal ratio)
{
    const auto scaled = [ratio](int side) { return static_cast<int>(std::ceil(side / ratio)); };
    return {scaled(native.left()), scaled(native.top()), scaled(native.right()),
            scaled(native.bottom())};
}

#endif

} // namespace

namespace quendrel {

QMargins frameMarginsBeforeMapping(QWindow *window)
{
    const WId id = window->winId();
    if (const QMargins known = window->frameMargins(); !known.isNull())
        return known;
#if QT_CONFIG(xcb)
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        return deviceIndependent(
            requestedFrameExtents(x11->connection(), static_cast<xcb_window_t>(id)),
            window->devicePixelRatio());
#else
    Q_UNUSED(id);
#endif
    return {};
}

QRect centredClientRect(QSize clientSize, QMargins frame, QRect available)
{
    QRect outer =
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, clientSize.grownBy(frame), available);
    outer.moveTopLeft(
        {std::max(outer.left(), available.left()), std::max(outer.top(), available.top())});
    return outer.marginsRemoved(frame);
}

} // namespace quendrel
