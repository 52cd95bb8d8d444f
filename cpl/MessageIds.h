#pragma once

#include <cstdint>

namespace vxt::cpl {

// The panel's texts in its message catalogues (cpl/messages/vxtcpl_*.msg). Runs of one
// kind are consecutive, as the controls they name are.
enum MessageId : int32_t {
  kMsgKaraokeTab = 1000,  // then the mixer and about tabs
  kMsgMasterLabel = 1010,
  kMsgRecordLabel = 1011,
  kMsgKaraoke = 1012,
  kMsgMicEffect = 1013,
  kMsgMagicVoice = 1014,  // then echo / reverb
  kMsgPitchShift = 1016,
  kMsgVoiceAttenuation = 1017,
  kMsgMaskLeftVoice = 1018,
  kMsgWave = 1031,
  kMsgMicrophone = 1032,
  kMsgLineIn = 1034,
  kMsgMidi = 1035,
  kMsgRecordSwitch = 1040,
  kMsgSourceLineIn = 1050,  // then microphone and stereo mix
  kMsgDriverVersion = 1120,
  kMsgLibraryVersion = 1122,
  kMsgPanelVersion = 1123,
  kMsgPackage = 1124,
  kMsgConsoleKind = 1125,
  kMsgMenuShow = 1130,
  kMsgMenuUpdate = 1131,
  kMsgMenuExit = 1132,
  kMsgStandardVoiceTip = 1200,  // then the other four voices
  kMsgMicEffectTip = 1210,
  kMsgMagicVoiceTip = 1211,
  kMsgAttenuationTip = 1212,
  kMsgMuteTip = 1213,
  kMsgEffectsUnavailable = 1220,
  kMsgUnpluggedNotice = 1230,
  kMsgPluggedNotice = 1231,
};

}  // namespace vxt::cpl
