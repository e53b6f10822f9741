/*
 * Times drawing on an X screen from the events of one connection. The constructor subscribes that
 * connection to the root window's map events and to damage on the whole screen. Both waits then
 * pull events through next(), which sorts them into Map, Paint or Nothing for a passed deadline.
 * An event that one wait has read is gone for the other, so a waitForQuiet before a program is
 * launched also clears out what earlier windows left in the queue.
 */
#include "paintwatcher.h"

#include <poll.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

using Clock = std::chrono::steady_clock;

PaintWatcher::PaintWatcher(const std::string &display)
    : m_connection(xcb_connect(display.c_str(), nullptr))
{
    if (xcb_connection_has_error(m_connection))
        return;
    const xcb_query_extension_reply_t *extension =
        xcb_get_extension_data(m_connection, &xcb_damage_id);
    // Every early return leaves m_damage at 0, which isValid() reports as unusable.
    if (!extension || !extension->present)
        return;
    // DAMAGE expects a client to negotiate the version before its other requests, so the reply is
    // awaited and thrown away.
    free(xcb_damage_query_version_reply(
        m_connection,
        xcb_damage_query_version(m_connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    // The server assigns extension event numbers at run time, so the code to compare with has to
    // be computed here.
    m_damageEvent = extension->first_event + XCB_DAMAGE_NOTIFY;

    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &events);
    const xcb_damage_damage_t damage = xcb_generate_id(m_connection);
    // Raw rectangles report each drawing operation. The other levels fall silent until the
    // accumulated damage is subtracted, which this class does not do.
    xcb_damage_create(m_connection, damage, root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    // Polling for events does not send buffered requests, so without the flush the server might
    // not learn of the subscription.
    xcb_flush(m_connection);
    m_damage = damage;
}

PaintWatcher::~PaintWatcher()
{
    xcb_disconnect(m_connection);
}

bool PaintWatcher::waitForFirstPaint(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    bool mapped = false;
    for (;;) {
        switch (next(deadline)) {
        case Seen::Nothing:
            return false;
        case Seen::Map:
            // A further map before the paint overwrites the time, so mappedAt() belongs to the
            // last one. Paints before the first map are skipped.
            m_mappedAt = Clock::now();
            mapped = true;
            break;
        case Seen::Paint:
            if (mapped)
                return true;
            break;
        }
    }
}

void PaintWatcher::waitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout)
{
    const auto end = Clock::now() + timeout;
    // Maps count as activity too, and each event restarts the quiet span: with 100 ms quiet, an
    // event at 50 ms moves the end to 150 ms, but not past the timeout.
    while (Clock::now() < end && next(std::min(end, Clock::now() + quiet)) != Seen::Nothing) {
    }
}

PaintWatcher::Seen PaintWatcher::next(Clock::time_point deadline)
{
    for (;;) {
        // The queue is emptied before poll(), since events that xcb has already read into memory
        // no longer make the descriptor readable.
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            // The top bit only marks events sent by another client, so it is masked off before
            // comparing.
            const unsigned type = event->response_type & 0x7f;
            free(event);
            if (type == XCB_MAP_NOTIFY)
                return Seen::Map;
            if (type == m_damageEvent)
                return Seen::Paint;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // A broken connection ends the wait like a timeout; otherwise poll() would keep returning
        // at once.
        if (left.count() <= 0 || xcb_connection_has_error(m_connection))
            return Seen::Nothing;
        pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        // The cast above cuts 5.7 ms to 5; the added millisecond keeps poll() from waking before
        // the deadline.
        poll(&fd, 1, static_cast<int>(left.count()) + 1);
    }
}
