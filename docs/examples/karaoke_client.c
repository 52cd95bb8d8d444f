/* A complete client of the Velmora Voxtrel device API: registers, reads and changes
   settings, and follows the console in its own poll() loop.
   Build: cc karaoke_client.c $(pkg-config --cflags --libs vxtapi) -o karaoke_client */
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <vxtapi.h>

static volatile sig_atomic_t done = 0;
static void stop(int signal_number) {
  (void)signal_number;
  done = 1;
}

static void show_settings(void) {
  int32_t karaoke = 0, echo = 0, voice = 0;
  if (VXT_IsKaraokeEffectEnabled(&karaoke) == VXT_OK && VXT_GetEchoReverbValue(&echo) == VXT_OK &&
      VXT_GetMagicVoiceType(&voice) == VXT_OK)
    printf("karaoke %s, echo/reverb %d, magic voice %d\n", karaoke ? "on" : "off", echo, voice);
}

int main(int argc, char** argv) {
  int seconds = argc > 1 ? atoi(argv[1]) : 0; /* 0: until Ctrl+C */
  VXTHWND window = 0;
  uint32_t index = 0;

  /* The client's window: notifications arrive on it as messages. With message number
     VXT_FULL_EVENT_MESSAGE the client also hears the sound-effect buttons. */
  if (VXTWIN_Create(NULL, &window) != VXT_OK) return 1;
  VXTRESULT opened = VXT_Open(window, VXT_FULL_EVENT_MESSAGE, &index);
  if (VXT_FAILED(opened)) {
    fprintf(stderr, "VXT_Open failed: %s\n", VXT_GetResultText(opened));
    return 1;
  }
  printf("client %u, console %s\n", index, opened == VXT_OK ? "present" : "not plugged in");
  if (opened == VXT_OK) {
    show_settings();
    VXT_EnableKaraokeEffect(index, 1); /* every other client is told; this one is not */
    VXT_SetEchoReverbValue(index, 4);
    show_settings();
  }

  signal(SIGINT, stop);
  signal(SIGTERM, stop);
  struct pollfd source = {VXTWIN_Descriptor(window), POLLIN, 0};
  int waited = 0;
  while (!done && (seconds == 0 || waited < seconds * 2)) {
    if (poll(&source, 1, 500) <= 0) {
      ++waited;
      continue;
    }
    VXTMSG message;
    while (VXTWIN_Next(window, &message, 0) == VXT_OK) {
      switch (message.wParam) {
        case VXT_NOTIFY_DEVICE_READY:
          printf("console plugged in\n");
          show_settings();
          break;
        case VXT_NOTIFY_DEVICE_REMOVED:
          printf("console removed\n");
          break;
        case VXT_NOTIFY_BUTTON:
          if (message.lParam >= VXT_ACTION_SOUND_APPLAUSE && message.lParam <= VXT_ACTION_SOUND_EXPLOSION)
            printf("sound effect button %ld\n", (long)(message.lParam - VXT_ACTION_SOUND_APPLAUSE));
          else
            printf("button %ld\n", (long)message.lParam);
          break;
        default:
          printf("setting 0x%04lx changed: ", (unsigned long)message.wParam);
          show_settings();
          break;
      }
      fflush(stdout);
    }
  }
  VXT_Close(index);
  VXTWIN_Destroy(window);
  return 0;
}
