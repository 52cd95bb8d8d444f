/*
 * Holds two lists, routes and group memberships, and turns a message fired by one window into
 * messages to others. Routes name a group by its key, so members may join before or after the
 * route is added. Fire works through the matching routes in the order they were added and sends at
 * once, so receivers can call back into the router while it runs. Windows are held as plain
 * pointers and must be taken out with RemoveWindow before they are destroyed.
 */
#include "skin/controls/NotifyRouter.h"

#include <algorithm>

#include "skin/controls/PxMessages.h"
#include "skin/controls/SkinPainter.h"

namespace vxt::skin {

namespace {

CPXNotifyRouter* sharedRouter = nullptr;

}  // namespace

CPXNotifyRouter* CPXNotifyRouter::Acquire() {
  if (!sharedRouter) sharedRouter = new CPXNotifyRouter;
  ++sharedRouter->references_;
  return sharedRouter;
}

void CPXNotifyRouter::Release() {
  if (--references_ > 0) return;
  // Cleared before the deletion, so that the next Acquire builds a fresh router with empty lists.
  // The caller must not use its pointer after the last Release.
  if (sharedRouter == this) sharedRouter = nullptr;
  delete this;
}

int CPXNotifyRouter::AddRoute(CPXSkinPainter& source, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam, int groupKey, std::uint32_t outMessage, std::uintptr_t outWParam,
                              std::intptr_t outLParam, bool skipSource) {
  // Routes are matched by source window, so one without a window could never fire. Ids start at 1,
  // which leaves 0 free to mean failure.
  if (!source.GetRoutingSource()) return 0;
  source.MarkRouted();
  Route route;
  route.sourcePainter = &source;
  route.sourceWindow = source.GetRoutingSource();
  route.message = message;
  route.wParam = wParam;
  route.lParam = lParam;
  route.flags = kRouteToGroup | (skipSource ? kRouteSkipSource : 0);
  route.groupKey = groupKey;
  route.outMessage = outMessage;
  route.outWParam = outWParam;
  route.outLParam = outLParam;
  route.enabled = true;
  route.id = nextRouteId_++;
  routes_.push_back(route);
  return route.id;
}

PxResult CPXNotifyRouter::AddMember(int groupKey, PxWindow* window) {
  if (!window) return PX_E_INVALID_ARGUMENT;
  // The new number follows the highest one in use, not the count: after member 2 of 3 has gone,
  // the next gets 4. The same window added twice gets two entries.
  int highest = 0;
  for (const Membership& member : memberships_) {
    if (member.groupKey == groupKey) highest = std::max(highest, member.sequence);
  }
  // The bits above the low byte carry over from the last entry of the list, whatever its group;
  // the low byte starts with the active bit alone.
  const std::uint32_t inherited = memberships_.empty() ? 0 : memberships_.back().flags & ~0xFFu;
  memberships_.push_back({groupKey, window, highest + 1, kMemberActive | inherited});
  return PX_OK;
}

PxResult CPXNotifyRouter::GetMemberSequence(int groupKey, PxWindow* window, int& sequence) const {
  if (!window) return PX_E_INVALID_ARGUMENT;
  for (const Membership& member : memberships_) {
    if (member.groupKey == groupKey && member.window == window) {
      sequence = member.sequence;
      return PX_OK;
    }
  }
  return PX_E_NOT_MEMBER;
}

PxResult CPXNotifyRouter::Fire(PxWindow* source, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (!source) return PX_E_INVALID_ARGUMENT;
  // A receiver may create or destroy windows (and so change both lists) while it handles
  // the message: the matching routes and their receivers are collected first.
  std::vector<Route> matching;
  for (const Route& route : routes_) {
    if (route.sourceWindow == source && route.message == message && route.wParam == wParam && route.lParam == lParam) {
      matching.push_back(route);
    }
  }
  for (const Route& route : matching) {
    // Collected when the route's turn comes, so a member that joined during an earlier route's
    // messages is reached by this one.
    std::vector<PxWindow*> receivers;
    if (route.flags & kRouteToGroup) {
      for (const Membership& member : memberships_) {
        if (member.groupKey != route.groupKey || !(member.flags & kMemberActive)) continue;
        // Keeps the source from getting its own message back, as when a checked button unchecks
        // the rest of its group.
        if ((route.flags & kRouteSkipSource) && member.window == source) continue;
        receivers.push_back(member.window);
      }
    } else if (route.enabled && route.target) {
      receivers.push_back(route.target);
    }
    for (PxWindow* receiver : receivers) {
      // Checked again before each send, because an earlier receiver may have removed this window
      // and its pointer may no longer be valid.
      if (Knows(receiver)) PxSendMessage(receiver, route.outMessage, route.outWParam, route.outLParam);
    }
  }
  return PX_OK;
}

bool CPXNotifyRouter::Knows(const PxWindow* window) const {
  return std::any_of(memberships_.begin(), memberships_.end(),
                     [&](const Membership& m) { return m.window == window; }) ||
         std::any_of(routes_.begin(), routes_.end(), [&](const Route& r) { return r.target == window; });
}

void CPXNotifyRouter::RemoveWindow(PxWindow* window) {
  // The remaining members keep their sequence numbers, so gaps can occur.
  std::erase_if(memberships_, [&](const Membership& member) { return member.window == window; });
  std::erase_if(routes_, [&](const Route& route) { return route.sourceWindow == window || route.target == window; });
}

}  // namespace vxt::skin
