#pragma once
#include <array>
#include <cstdint>

#include "skin/core/SkinTypes.h"

namespace vxt::skin {

class CPXDialog;

// The dialogs that snap to the edges of the work area while they are dragged: an edge that
// comes within the snap distance (strictly) of the screen origin or of the work area's
// right or bottom edge jumps onto it. One object per process, reference-counted.
class CPXWindowGroup {
 public:
  static constexpr int kMaxMembers = 9;   // snapping members, numbered 1 to 9
  static constexpr int kMaxWindows = 10;  // every joined dialog
  static constexpr int kSnapDistance = 12;

  struct Member {
    CPXDialog* dialog = nullptr;
    PxRect rect;  // screen coordinates, right and bottom exclusive
    int number = 0;
  };

  // The process-wide group with one more reference, created on first use.
  static CPXWindowGroup* Acquire();
  void Release();

  // A snapping member (snapping == 1) gets its member number; any other dialog is only
  // listed and gets 0. A full group refuses the dialog and returns 0.
  int Add(CPXDialog* dialog, std::uint8_t snapping);
  // Forgets a dialog that is being destroyed; its member number is not given out again.
  void Remove(CPXDialog* dialog);
  // Brings every other visible joined window to the front, then focuses member `number`.
  void BringForward(int number);
  // Moves member `number` to (x, y) with size w x h, snapped to the work area. Returns 1.
  int Move(int number, int x, int y, int width, int height);

  const Member& MemberRecord(int number) const { return members_.at(std::size_t(number)); }
  const PxRect& WorkArea() const { return workArea_; }
  int SnapDistance() const { return snapDistance_; }

  CPXWindowGroup(const CPXWindowGroup&) = delete;
  CPXWindowGroup& operator=(const CPXWindowGroup&) = delete;

 private:
  CPXWindowGroup() = default;
  ~CPXWindowGroup() = default;

  std::array<Member, kMaxMembers + 1> members_{};
  std::array<CPXDialog*, kMaxWindows> windows_{};
  int windowCount_ = 0;
  int memberCount_ = 0;
  int lastMember_ = 0;
  int snapDistance_ = kSnapDistance;
  PxRect workArea_;
  int references_ = 0;
};

}  // namespace vxt::skin
