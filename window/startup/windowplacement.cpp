#include "windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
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
// WM_SIZE_HINTS as ICCCM lays it out: flags, then 17 fields, the window gravity last.
constexpr std::uint32_t SizeHintsLength = 18;
constexpr std::uint32_t SizeHintsGravityFlag = 1U << 9;
constexpr std::size_t SizeHintsGravityField = 17;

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

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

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
                                     xcb_atom_t extents)
{
    const auto reply = property(connection, window, extents, XCB_ATOM_CARDINAL, FrameExtentsLength);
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

// Asks the window manager for the frame it will give the unmapped window; the atom of the
// property it answers in, or none where it cannot answer.
std::optional<xcb_atom_t> askForFrameExtents(xcb_connection_t *connection, xcb_window_t window)
{
    const auto atoms = internAtoms(connection);
    const auto geometry =
        owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!atoms || !geometry || !managerSupports(connection, geometry->root, *atoms))
        return std::nullopt;
    sendFrameExtentsRequest(connection, geometry->root, window, *atoms);
    return atoms->extents;
}

// Every poll is a round trip to the server, during which the window manager can answer.
QMargins awaitFrameExtents(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t extents,
                           std::chrono::steady_clock::time_point deadline)
{
    do {
        if (const auto answer = frameExtents(connection, window, extents))
            return *answer;
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
}

// ICCCM's window gravity names the point of the frame that the window manager puts where that
// point of the client's requested rectangle is, whatever the frame's size: its centre where the
// window fits, the middle of its top or left edge, or its top-left corner, where it does not.
xcb_gravity_t gravityFor(bool fitsAcross, bool fitsDown)
{
    if (fitsAcross)
        return fitsDown ? XCB_GRAVITY_CENTER : XCB_GRAVITY_NORTH;
    return fitsDown ? XCB_GRAVITY_WEST : XCB_GRAVITY_NORTH_WEST;
}

void setGravity(xcb_connection_t *connection, xcb_window_t window, xcb_gravity_t gravity)
{
    const auto reply = property(connection, window, XCB_ATOM_WM_NORMAL_HINTS,
                                XCB_ATOM_WM_SIZE_HINTS, SizeHintsLength);
    if (!reply || reply->format != 32 || reply->value_len != SizeHintsLength)
        return;
    std::array<std::uint32_t, SizeHintsLength> hints{};
    std::memcpy(hints.data(), xcb_get_property_value(reply.get()), sizeof(hints));
    hints[0] |= SizeHintsGravityFlag;
    hints[SizeHintsGravityField] = gravity;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, SizeHintsLength, hints.data());
}

// Qt writes the size hints with the gravity of its own while it maps the window. The server is
// held meanwhile, so the window manager, handling the map only after it is free again, reads
// the hints with the gravity given here.
void showWithGravity(xcb_connection_t *connection, xcb_window_t window, xcb_gravity_t gravity,
                     const std::function<void()> &show)
{
    xcb_grab_server(connection);
    show();
    setGravity(connection, window, gravity);
    xcb_ungrab_server(connection);
    xcb_flush(connection);
}

#endif

// The client's logical offset along one axis of an area of \a area device pixels: its frame, of
// \a outer pixels with \a nearSide before the client, centred, or where it does not fit, at the
// area's start. Rounded to the logical grid once, at the end, to the nearest point whose frame
// is not cut by the area's edge.
int centredOffset(int area, int outer, int nearSide, qreal ratio)
{
    const double centred = (area - outer) / 2.0 + nearSide;
    return std::max(qRound(centred / ratio), static_cast<int>(std::ceil(nearSide / ratio)));
}

} // namespace

WindowPlacement::WindowPlacement(QWidget *window)
    : m_window(window)
{
    const WId id = window->winId();
    // Qt's high-DPI scaling turns the unset base size into a negative one in the size hints,
    // which fluxbox reads as a window of 65534 pixels.
    window->windowHandle()->setBaseSize(QSize(0, 0));
#if QT_CONFIG(xcb)
    if (auto *connection = x11Connection()) {
        if (const auto extents = askForFrameExtents(connection, static_cast<xcb_window_t>(id))) {
            m_extentsAtom = *extents;
            m_asked = std::chrono::steady_clock::now();
            m_waiting = true;
        }
    }
#else
    Q_UNUSED(id);
#endif
}

QMargins WindowPlacement::nativeFrame()
{
    QWindow *window = m_window->windowHandle();
    if (const QMargins known = window->frameMargins(); !known.isNull())
        return known * window->devicePixelRatio();
#if QT_CONFIG(xcb)
    if (m_waiting) {
        m_waiting = false;
        m_frame = awaitFrameExtents(x11Connection(), static_cast<xcb_window_t>(window->winId()),
                                    m_extentsAtom, m_asked + FrameExtentsWait);
    }
#endif
    return m_frame;
}

// Centred in device pixels, where the frame's sides are exact; relative to the available area,
// whose top-left corner is the same point in either unit.
void WindowPlacement::showCentred(const std::function<void()> &show)
{
    const QSize clientSize = m_window->size();
    const QRect available = m_window->screen()->availableGeometry();
    const qreal ratio = m_window->windowHandle()->devicePixelRatio();
    const QMargins frame = nativeFrame();
    const QSize area = available.size() * ratio;
    const QSize outer = (clientSize * ratio).grownBy(frame);
    const QPoint offset(centredOffset(area.width(), outer.width(), frame.left(), ratio),
                        centredOffset(area.height(), outer.height(), frame.top(), ratio));
    m_window->setGeometry(QRect(available.topLeft() + offset, clientSize));
#if QT_CONFIG(xcb)
    // Where the frame is unknown, the window manager places it by the gravity.
    if (auto *connection = x11Connection(); connection && frame.isNull())
        return showWithGravity(connection, static_cast<xcb_window_t>(m_window->winId()),
                               gravityFor(clientSize.width() <= available.width(),
                                          clientSize.height() <= available.height()),
                               show);
#endif
    show();
}
