#pragma once
#include <cstdint>
#include <vector>

#include "skin/core/SkinResult.h"

namespace vxt::skin {

class CPXSkinPainter;
class PxWindow;

// Delivers a message that one window fires to the other windows of a route: to every
// active member of a group (a radio group unchecks its other members this way), or to a
// single target. One object per process, reference-counted with a plain integer.
class CPXNotifyRouter {
 public:
  static constexpr std::uint32_t kMemberActive = 0x1;
  static constexpr std::uint32_t kRouteToGroup = 0x1;
  static constexpr std::uint32_t kRouteSkipSource = 0x100;

  struct Membership {
    int groupKey = 0;
    PxWindow* window = nullptr;
    int sequence = 0;  // 1-based within the group
    std::uint32_t flags = 0;
  };

  struct Route {
    CPXSkinPainter* sourcePainter = nullptr;
    PxWindow* sourceWindow = nullptr;
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    std::uint32_t flags = 0;
    int groupKey = 0;
    PxWindow* target = nullptr;
    std::uint32_t outMessage = 0;
    std::intptr_t outLParam = 0;
    std::uintptr_t outWParam = 0;
    bool enabled = false;
    int id = 0;
  };

  // The process-wide router with one more reference, created on the first call.
  static CPXNotifyRouter* Acquire();
  // Drops a reference; the last one destroys the router.
  void Release();

  // A group route from the painter's routing source; 0 when the painter has no routing
  // source yet, else the new route's id (the painter is then marked routed).
  int AddRoute(CPXSkinPainter& source, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam, int groupKey,
               std::uint32_t outMessage, std::uintptr_t outWParam, std::intptr_t outLParam, bool skipSource);
  // PX_E_INVALID_ARGUMENT for a null window.
  PxResult AddMember(int groupKey, PxWindow* window);
  // PX_OK, PX_E_INVALID_ARGUMENT for a null window, PX_E_NOT_MEMBER.
  PxResult GetMemberSequence(int groupKey, PxWindow* window, int& sequence) const;
  // Sends the output message of every route that matches all four values; PX_E_INVALID_ARGUMENT
  // for a null source.
  PxResult Fire(PxWindow* source, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
  // Forgets a window that is going away: its memberships and the routes from or to it.
  void RemoveWindow(PxWindow* window);

  const std::vector<Membership>& Memberships() const { return memberships_; }
  const std::vector<Route>& Routes() const { return routes_; }

  CPXNotifyRouter(const CPXNotifyRouter&) = delete;
  CPXNotifyRouter& operator=(const CPXNotifyRouter&) = delete;

 private:
  CPXNotifyRouter() = default;
  ~CPXNotifyRouter() = default;
  // Still a member or a route target: not removed by an earlier receiver of the same Fire.
  bool Knows(const PxWindow* window) const;

  std::vector<Membership> memberships_;
  std::vector<Route> routes_;
  int nextRouteId_ = 1;
  int references_ = 0;
};

}  // namespace vxt::skin
