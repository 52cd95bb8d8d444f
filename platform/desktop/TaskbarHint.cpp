/*
 * Asks the window manager, through X11 window properties, to leave a window out of the taskbar and
 * pager. keepOffTaskbar reads the window's current state list with States, adds the two hints
 * where absent and writes the whole list back. Atom turns each property or state name into the
 * server's number for it. The call belongs before the window is shown, as the list is written
 * directly to the property.
 */
#include "platform/desktop/TaskbarHint.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QWindow>

namespace vxt::platform {

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  // The 0 asks the server to create the atom if it does not exist yet; a failed request gives
  // XCB_ATOM_NONE.
  const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// The window's _NET_WM_STATE atoms as they stand.
std::vector<xcb_atom_t> States(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
  // The length counts 32-bit units, so at most 64 atoms are read.
  const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 64);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
  std::vector<xcb_atom_t> states;
  // A window without the property gives a reply of type none and format 0, which leaves the list
  // empty.
  if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    // The value length is in bytes: 8 bytes make two atoms. They lie inside the reply, so they are
    // copied before it is freed.
    states.assign(atoms, atoms + xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t)));
  }
  std::free(reply);
  return states;
}

}  // namespace

void keepOffTaskbar(QWindow* window) {
  // The X11 interface is null on other platforms such as Wayland, and the function then does
  // nothing.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!window || !connection) return;
  // winId creates the native window if there is none yet, so there is an id to set the property
  // on.
  const auto id = static_cast<xcb_window_t>(window->winId());
  const xcb_atom_t property = Atom(connection, "_NET_WM_STATE");
  // Qt merges the states it finds on an unmapped window with its own when it maps it.
  std::vector<xcb_atom_t> states = States(connection, id, property);
  for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
    const xcb_atom_t state = Atom(connection, name);
    if (std::find(states.begin(), states.end(), state) == states.end()) states.push_back(state);
  }
  // Replace mode discards the old value, which is why the existing states were read first.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, property, XCB_ATOM_ATOM, 32, std::uint32_t(states.size()),
                      states.data());
  // xcb buffers requests; the flush sends the change now.
  xcb_flush(connection);
}

}  // namespace vxt::platform
