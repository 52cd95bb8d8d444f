/* A plain hidraw client, written with nothing of this project: it finds the console's
 * node as udev and the library do (the class entries under SYSROOT/sys/class/hidraw and
 * their HID_ID), then asks the node and its sysfs entries what any client may ask and
 * prints each answer as one "key: value" line. Where the device has to act (send input
 * reports, show the output report it got, be pulled out) it prints "? WORDS" and waits
 * for a line on its input.
 *
 * usage: hidraw_probe SYSROOT DEVROOT VENDOR PRODUCT   (ids in hexadecimal; roots "" for /) */

// Index of this file:
// [SECTION] Answers as the transcript prints them
// [SECTION] The sysfs entries, as udev and the library find and read them
// [SECTION] The node: its calls, reports, queue and unplug
// [SECTION] The run

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

// [SECTION] Answers as the transcript prints them

static char sysEntry[1024]; /* SYSROOT/sys/class/hidraw/hidrawN */
static char nodePath[1024]; /* DEVROOT/dev/hidrawN */

static void say(const char* key, const char* format, ...) {
  va_list args;
  va_start(args, format);
  printf("%s: ", key);
  vprintf(format, args);
  printf("\n");
  fflush(stdout);
  va_end(args);
}

/* The device acts; the driver answers with one line, which is returned. */
static char* ask(const char* request) {
  static char answer[256];
  printf("? %s\n", request);
  fflush(stdout);
  if (!fgets(answer, sizeof answer, stdin)) exit(3);
  answer[strcspn(answer, "\n")] = 0;
  return answer;
}

/* A result as the transcript shows it: the number, or the errno's name. */
static const char* outcome(long r) {
  static char text[32];
  if (r >= 0) {
    snprintf(text, sizeof text, "%ld", r);
    return text;
  }
  switch (errno) {
    case EAGAIN:
      return "EAGAIN";
    case EINVAL:
      return "EINVAL";
    case ENOTTY:
      return "ENOTTY";
    case EPIPE:
      return "EPIPE";
    case EIO:
      return "EIO";
    case ENODEV:
      return "ENODEV";
    case ENOENT:
      return "ENOENT";
    case EFAULT:
      return "EFAULT";
    case ENOSYS:
      return "ENOSYS";
    case EOVERFLOW:
      return "EOVERFLOW";
    case ETIMEDOUT:
      return "ETIMEDOUT";
    default:
      snprintf(text, sizeof text, "errno %d", errno);
      return text;
  }
}

static const char* hex(const unsigned char* bytes, long n) {
  static char text[3 * 4096 + 1];
  text[0] = 0;
  for (long i = 0; i < n && i < 4096; ++i) sprintf(text + strlen(text), i ? " %02x" : "%02x", bytes[i]);
  return n > 0 ? text : "-";
}

static const char* pollText(int fd, int timeoutMs) {
  static char text[64];
  struct pollfd p = {fd, POLLIN | POLLOUT, 0};
  int n = poll(&p, 1, timeoutMs);
  if (n < 0) return outcome(n);
  snprintf(text, sizeof text, "%s%s%s%s%s", n == 0 ? "none" : "", p.revents & POLLIN ? " in" : "",
           p.revents & POLLOUT ? " out" : "", p.revents & POLLERR ? " err" : "", p.revents & POLLHUP ? " hup" : "");
  return text[0] == ' ' ? text + 1 : text;
}

static void readReport(int fd, const char* key, size_t size) {
  unsigned char buffer[256];
  long n = read(fd, buffer, size);
  say(key, "%s %s", outcome(n), n > 0 ? hex(buffer, n) : "");
}

// [SECTION] The sysfs entries, as udev and the library find and read them

/* The text of the sysfs file `relative` (from the class entry); -1 when it is missing. */
static long readText(const char* relative, char* text, size_t size) {
  char path[2048];
  snprintf(path, sizeof path, "%s/%s", sysEntry, relative);
  FILE* f = fopen(path, "rb");
  if (!f) return -1;
  size_t n = fread(text, 1, size - 1, f);
  fclose(f);
  text[n] = 0;
  return (long)n;
}

static void readFile(const char* key, const char* relative) {
  char text[4096];
  long n = readText(relative, text, sizeof text);
  if (n < 0) {
    say(key, "missing");
    return;
  }
  for (char* line = strtok(text, "\n"); line; line = strtok(NULL, "\n")) {
    /* A uevent line NAME=value is an answer of its own, keyed by its name. */
    char* equals = strchr(line, '=');
    if (strstr(relative, "uevent") && equals) {
      char lineKey[256];
      snprintf(lineKey, sizeof lineKey, "%s %.*s", key, (int)(equals - line), line);
      say(lineKey, "%s", equals + 1);
    } else {
      say(key, "%s", line);
    }
  }
  if (n == 0) say(key, "empty");
}

static void fileSize(const char* key, const char* relative) {
  char path[2048];
  snprintf(path, sizeof path, "%s/%s", sysEntry, relative);
  FILE* f = fopen(path, "rb");
  if (!f) {
    say(key, "missing");
    return;
  }
  char buffer[4096];
  size_t total = 0;
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) total += n;
  fclose(f);
  say(key, "%zu", total);
}

static void linkName(const char* key, const char* relative) {
  char path[2048], target[1024];
  snprintf(path, sizeof path, "%s/%s", sysEntry, relative);
  ssize_t n = readlink(path, target, sizeof target - 1);
  if (n < 0) {
    say(key, "missing");
    return;
  }
  target[n] = 0;
  say(key, "%s", strrchr(target, '/') ? strrchr(target, '/') + 1 : target);
}

/* The class entry whose HID device carries these ids, as udev's rules and the library match it. */
static int findNode(const char* sysRoot, const char* devRoot, unsigned vendor, unsigned product) {
  char dir[512], want[64];
  snprintf(dir, sizeof dir, "%s/sys/class/hidraw", sysRoot);
  snprintf(want, sizeof want, "HID_ID=0003:%08X:%08X", vendor, product);
  DIR* d = opendir(dir);
  if (!d) return 0;
  for (struct dirent* e; (e = readdir(d));) {
    char path[1024], text[4096];
    if (strncmp(e->d_name, "hidraw", 6) != 0) continue;
    snprintf(path, sizeof path, "%s/%s/device/uevent", dir, e->d_name);
    FILE* f = fopen(path, "r");
    if (!f) continue;
    size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    text[n] = 0;
    if (!strstr(text, want)) continue;
    snprintf(sysEntry, sizeof sysEntry, "%s/%s", dir, e->d_name);
    snprintf(nodePath, sizeof nodePath, "%s/dev/%s", devRoot, e->d_name);
    closedir(d);
    return 1;
  }
  closedir(d);
  return 0;
}

/* Each of `files` of the folder `relative` (from the class entry), and its subsystem link. */
static void readFolder(const char* what, const char* relative, const char* const* files, size_t count) {
  char key[64], path[128];
  for (size_t i = 0; i < count; ++i) {
    snprintf(key, sizeof key, "%s %s", what, files[i]);
    snprintf(path, sizeof path, "%s/%s", relative, files[i]);
    readFile(key, path);
  }
  snprintf(key, sizeof key, "%s subsystem", what);
  snprintf(path, sizeof path, "%s/subsystem", relative);
  linkName(key, path);
}

/* A bus numbers its devices anew at every enumeration, so devnum and what follows from it
 * change from plug to plug; what holds is how they follow from the bus and device numbers:
 * the node's minor (bus - 1) * 128 + devnum - 1 of major 189 and its name bus/usb/BBB/DDD. */
static void deviceNumbers(void) {
  char busnum[64], devnum[64], dev[64], uevent[4096], want[3][64];
  unsigned bus = 0, num = 0;
  if (readText("device/../../busnum", busnum, sizeof busnum) < 0 ||
      readText("device/../../devnum", devnum, sizeof devnum) < 0 || readText("device/../../dev", dev, sizeof dev) < 0 ||
      readText("device/../../uevent", uevent, sizeof uevent) < 0 || sscanf(busnum, "%u", &bus) != 1 ||
      sscanf(devnum, "%u", &num) != 1 || bus == 0 || num == 0) {
    say("usb device numbers", "missing");
    return;
  }
  const unsigned minor = (bus - 1) * 128 + num - 1;
  snprintf(want[0], sizeof want[0], "MINOR=%u\n", minor);
  snprintf(want[1], sizeof want[1], "DEVNUM=%03u\n", num);
  snprintf(want[2], sizeof want[2], "DEVNAME=bus/usb/%03u/%03u\n", bus, num);
  char wantDev[32];
  snprintf(wantDev, sizeof wantDev, "189:%u\n", minor);
  int agree = strcmp(dev, wantDev) == 0;
  for (int i = 0; i < 3; ++i) agree = agree && strstr(uevent, want[i]);
  say("usb device numbers", agree ? "follow from bus and device" : "disagree");
}

static void sysfs(void) {
  static const char* const classFiles[] = {"dev", "uevent"};
  readFolder("class", ".", classFiles, 2);
  static const char* const hidFiles[] = {"uevent"};
  readFolder("hid", "device", hidFiles, 1);
  fileSize("hid report_descriptor size", "device/report_descriptor");
  static const char* const interfaceFiles[] = {
      "bInterfaceNumber",   "bAlternateSetting", "bInterfaceClass", "bInterfaceSubClass",
      "bInterfaceProtocol", "bNumEndpoints",     "modalias",        "uevent"};
  readFolder("interface", "device/..", interfaceFiles, sizeof interfaceFiles / sizeof *interfaceFiles);
  static const char* const deviceFiles[] = {"idVendor",
                                            "idProduct",
                                            "bcdDevice",
                                            "product",
                                            "manufacturer",
                                            "serial",
                                            "bDeviceClass",
                                            "bDeviceSubClass",
                                            "bDeviceProtocol",
                                            "bNumConfigurations",
                                            "bConfigurationValue",
                                            "bNumInterfaces",
                                            "busnum",
                                            "devnum",
                                            "devpath",
                                            "speed",
                                            "dev",
                                            "uevent"};
  readFolder("usb device", "device/../..", deviceFiles, sizeof deviceFiles / sizeof *deviceFiles);
  deviceNumbers();
}

// [SECTION] The node: its calls, reports, queue and unplug

static void ioctlCase(int fd, const char* key, unsigned long command, unsigned char* buffer, size_t size) {
  long r = ioctl(fd, command, buffer);
  say(key, "%s %s", outcome(r), hex(buffer, (long)size));
}

static void identity(int fd) {
  int size = -1;
  const char* got = outcome(ioctl(fd, HIDIOCGRDESCSIZE, &size));
  say("HIDIOCGRDESCSIZE", "%s %d", got, size);
  struct hidraw_report_descriptor descriptor;
  memset(&descriptor, 0, sizeof descriptor);
  descriptor.size = (unsigned)size;
  long r = ioctl(fd, HIDIOCGRDESC, &descriptor);
  say("HIDIOCGRDESC", "%s %u %s", outcome(r), descriptor.size, hex(descriptor.value, descriptor.size));
  memset(&descriptor, 0, sizeof descriptor);
  descriptor.size = 4;
  r = ioctl(fd, HIDIOCGRDESC, &descriptor);
  say("HIDIOCGRDESC of 4", "%s %u %s", outcome(r), descriptor.size, hex(descriptor.value, descriptor.size));
  struct hidraw_devinfo info;
  memset(&info, 0, sizeof info);
  r = ioctl(fd, HIDIOCGRAWINFO, &info);
  say("HIDIOCGRAWINFO", "%s bus %u vendor %04x product %04x", outcome(r), info.bustype, (unsigned short)info.vendor,
      (unsigned short)info.product);
  char text[256];
  memset(text, 0, sizeof text);
  r = ioctl(fd, HIDIOCGRAWNAME(sizeof text), text);
  say("HIDIOCGRAWNAME", "%s %s", outcome(r), text);
  memset(text, 0, sizeof text);
  r = ioctl(fd, HIDIOCGRAWNAME(4), text);
  say("HIDIOCGRAWNAME of 4", "%s %.4s", outcome(r), text);
  memset(text, 0, sizeof text);
  r = ioctl(fd, HIDIOCGRAWPHYS(sizeof text), text);
  say("HIDIOCGRAWPHYS", "%s %s", outcome(r), text);
  memset(text, 0, sizeof text);
  r = ioctl(fd, HIDIOCGRAWUNIQ(sizeof text), text);
  say("HIDIOCGRAWUNIQ", "%s %s", outcome(r), text);
}

static void reportCalls(int fd) {
  unsigned char b[64];
  memset(b, 0x99, sizeof b);
  b[0] = 0;
  ioctlCase(fd, "HIDIOCGINPUT of 8", HIDIOCGINPUT(8), b, 8);
  memset(b, 0x99, sizeof b);
  b[0] = 0;
  ioctlCase(fd, "HIDIOCGOUTPUT of 8", HIDIOCGOUTPUT(8), b, 8);
  memset(b, 0x99, sizeof b);
  b[0] = 0;
  ioctlCase(fd, "HIDIOCGFEATURE of 8", HIDIOCGFEATURE(8), b, 8);
  memset(b, 0, sizeof b);
  ioctlCase(fd, "HIDIOCGINPUT of 1", HIDIOCGINPUT(1), b, 1);
  unsigned char set[4] = {0, 1, 2, 3};
  ioctlCase(fd, "HIDIOCSINPUT", HIDIOCSINPUT(4), set, 4);
  unsigned char feature[4] = {0, 1, 2, 3};
  ioctlCase(fd, "HIDIOCSFEATURE", HIDIOCSFEATURE(4), feature, 4);
  unsigned char output[5] = {0, 0x30, 0, 0, 7};
  ioctlCase(fd, "HIDIOCSOUTPUT", HIDIOCSOUTPUT(5), output, 5);
  say("output report after HIDIOCSOUTPUT", "%s", ask("output"));
  memset(b, 0, sizeof b);
  ioctlCase(fd, "unknown read call", _IOR('H', 0x7F, int), b, 4);
  ioctlCase(fd, "unknown write call", _IOW('H', 0x7F, int), b, 4);
  ioctlCase(fd, "another driver's call", _IOR('U', 0x01, int), b, 4);
  struct termios t;
  say("TCGETS", "%s", outcome(ioctl(fd, TCGETS, &t)));
}

static void reports(int fd) {
  unsigned char buffer[64];
  say("read with nothing queued", "%s", outcome(read(fd, buffer, sizeof buffer)));
  say("poll with nothing queued", "%s", pollText(fd, 0));
  ask("report 00 80 08 04");
  say("poll with a report", "%s", pollText(fd, 5000));
  readReport(fd, "read", 64);
  ask("report 00 80 09 02");
  pollText(fd, 5000);
  readReport(fd, "read into 2 bytes", 2);
  say("read after a cut report", "%s", outcome(read(fd, buffer, sizeof buffer)));
  ask("report 00 80 03");
  say("poll after a report shorter than the descriptor's", "%s", pollText(fd, 500));
  say("read after a report shorter than the descriptor's", "%s", outcome(read(fd, buffer, sizeof buffer)));
  unsigned char start[5] = {0, 0x30, 0, 0, 0};
  say("write of the start report", "%s", outcome(write(fd, start, sizeof start)));
  say("output report after the write", "%s", ask("output"));
  say("write of 1 byte", "%s", outcome(write(fd, start, 1)));
  static unsigned char huge[16385];
  say("write of 16385 bytes", "%s", outcome(write(fd, huge, sizeof huge)));
}

/* 70 reports sent while nobody reads: how many one open file keeps. */
static void queueLength(int fd) {
  ask("reports 70");
  /* Reports through a USB host controller may still be on their way. */
  struct timespec settle = {0, 500 * 1000 * 1000};
  nanosleep(&settle, NULL);
  int kept = 0;
  unsigned char buffer[64];
  while (read(fd, buffer, sizeof buffer) > 0) ++kept;
  say("reports kept of 70", "%d", kept);
}

static void unplug(int fd) {
  ask("report 00 80 09 01");
  pollText(fd, 5000);
  ask("unplug");
  /* The kernel notices the device's removal a moment later: wait for the hang-up. */
  const char* events = "";
  for (int i = 0; i < 100; ++i) {
    events = pollText(fd, 0);
    if (strstr(events, "hup")) break;
    struct timespec pause = {0, 50 * 1000 * 1000};
    nanosleep(&pause, NULL);
  }
  say("poll after the unplug", "%s", events);
  readReport(fd, "read after the unplug", 64);
  unsigned char buffer[64];
  say("read after the queue", "%s", outcome(read(fd, buffer, sizeof buffer)));
  say("poll after the queue", "%s", pollText(fd, 0));
  unsigned char start[5] = {0, 0x30, 0, 0, 0};
  say("write after the unplug", "%s", outcome(write(fd, start, sizeof start)));
  int size = 0;
  say("HIDIOCGRDESCSIZE after the unplug", "%s", outcome(ioctl(fd, HIDIOCGRDESCSIZE, &size)));
  say("another driver's call after the unplug", "%s", outcome(ioctl(fd, _IOR('U', 0x01, int), &size)));
  say("open after the unplug", "%s", outcome(open(nodePath, O_RDWR | O_NONBLOCK)));
}

// [SECTION] The run

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: hidraw_probe SYSROOT DEVROOT VENDOR PRODUCT\n");
    return 2;
  }
  /* A USB device is there once the host has enumerated it: wait for its node, as for udev's event. */
  int found = 0;
  for (int i = 0; i < 200 && !found; ++i) {
    found = findNode(argv[1], argv[2], (unsigned)strtoul(argv[3], NULL, 16), (unsigned)strtoul(argv[4], NULL, 16));
    struct timespec pause = {0, 50 * 1000 * 1000};
    if (!found) nanosleep(&pause, NULL);
  }
  if (!found) {
    say("node", "not found");
    return 1;
  }
  sysfs();
  int fd = open(nodePath, O_RDWR | O_NONBLOCK);
  say("open", "%s", fd >= 0 ? "0" : outcome(fd));
  if (fd < 0) return 1;
  identity(fd);
  reportCalls(fd);
  reports(fd);
  queueLength(fd);
  unplug(fd);
  return 0;
}
