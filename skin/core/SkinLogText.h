/*
 * Gives the problems met while loading a skin a number and a wording: a kMsg text for what
 * happened and, for many, a kExtra text with details or a remedy. A caller fills the placeholders
 * through FormatLogText and passes code and texts to CPXSkinLog::AddError or AddWarning; which of
 * the two it calls sets the severity, not the code. Number, order and type of the placeholders
 * must match the calls, because printf-style formatting reads its arguments by them.
 */
#pragma once
#include <cstdint>
#include <string>

// Codes and texts of every skin log entry, exactly as the user reads them in the parser
// log. Texts with placeholders follow printf conventions; fill them with FormatLogText.
namespace vxt::skin::skinlog {

// The fixed 32-bit base matches the code parameter of AddWarning and AddError, to which these
// unscoped values convert without a cast.
enum Code : std::int32_t {
  // Parse logs this for any failed read except a file over the size limit, so the file may exist
  // and still be unreadable.
  kScriptFileNotFound = 1001,
  kUnknownCommand = 1002,
  // Anything after the last ";" outside a "#" comment causes this, trailing spaces included; line
  // ends do not, as they are never added to the pending text.
  kUnexpectedEnd = 1003,
  // Logged as a warning: the statement still goes to the family's handler.
  kObjectNotRequired = 1004,
  // 1005 to 1008 are checked after the whole file has been read, so several can appear together.
  // Parse still returns PX_OK, and only the log tells the caller that a setting is missing.
  kVersionMissing = 1005,
  kImageTypeMissing = 1006,
  kTransparentColorMissing = 1007,
  kSkinNameMissing = 1008,
  kObjectRequired = 1009,
  // Object names are upper-cased when a statement is split, so "Play" and "PLAY" count as the same
  // name here.
  kObjectNameReused = 1010,
  kSliderTypeUnsupported = 1011,
  kArgumentIncomplete = 1012,
  kArgumentUnrecognized = 1013,
  kFontNotDeclared = 1014,
  kProgressTypeUnsupported = 1016,
  kScrollBarTypeUnsupported = 1017,
  kRegionCount = 1501,
  kValidationFailed = 1502,
  // The message pads the colour to eight hexadecimal digits: the value 0xFF00FF reads 0x00ff00ff.
  kColorNotPositioned = 1503,
  kImageNotFound = 1504,
  kImageLoadFailed = 1505,
  kImageFormatUnknown = 1506,
  kSliderRegionCount = 1507,
  kProgressRegionCount = 1508,
  kInfoBoxRegionCount = 1509,
  kScrollBarRegionCount = 1510,
  // Parse also uses this for a script larger than kMaxScriptBytes, which it refuses without
  // parsing.
  kOutOfMemory = 1511,
  kFileNameAmbiguous = 1512,
};

// 1001; extra: the script file's path.
inline constexpr char kMsgScriptFileNotFound[] = "Script file not found.";
// 1002 (command, line) / (object, command, argument).
inline constexpr char kMsgUnknownCommand[] = "Unknown script command \"%s\" at line number %d.";
// "Play.Foo = 3" fills this as Object="PLAY", Function="FOO", Argument="3"; without a "." the
// object is empty.
inline constexpr char kExtraUnknownCommand[] = "Object=\"%s\", Function=\"%s\", Argument=\"%s\".";
// 1003; extra: the unfinished text after the last complete statement.
inline constexpr char kMsgUnexpectedEnd[] = "Unexpected end of script file.";
// 1004 (line) / (object, command).
inline constexpr char kMsgObjectNotRequired[] = "Object not required at line number %d.";
inline constexpr char kExtraObjectNotRequired[] = "Object found \"%s\" is not required with command \"%s\".";
// 1005 to 1008.
inline constexpr char kMsgVersionMissing[] = "The script version must be specified.";
// The texts of 1005 to 1008 are logged without FormatLogText, so a "%" in them would show as
// written.
inline constexpr char kExtraVersionMissing[] = "Please add a command like \"ScriptVersion = 1.0;\" in the script file.";
inline constexpr char kMsgImageTypeMissing[] = "The image extension must be specified.";
inline constexpr char kExtraImageTypeMissing[] =
    "Please add a command like \"SkinImageType = bmp;\" in the script file.";
inline constexpr char kMsgTransparentColorMissing[] = "The transparent color must be specified.";
inline constexpr char kExtraTransparentColorMissing[] =
    "Please add a command like \"SkinTransparentColor = 0xFF00FF;\" in the script file.";
inline constexpr char kMsgSkinNameMissing[] = "The skin must have a name.";
inline constexpr char kExtraSkinNameMissing[] = "Please add a command like \"SkinName = Snow falling on wood;\"";
// 1009 (line) / (command).
inline constexpr char kMsgObjectRequired[] = "Object required at line number %d.";
inline constexpr char kExtraObjectRequired[] = "Object not found with command \"%s\".";
// 1010 (object); no extra.
inline constexpr char kMsgObjectNameReused[] = "Object name \"%s\" is used twice for two different types of control.";
// 1011 (type).
inline constexpr char kMsgSliderTypeUnsupported[] = "Slider type \"%s\" not supported.";
inline constexpr char kExtraSliderTypeUnsupported[] = "Supported slider type are: \"HORIZONTAL\" and \"VERTICAL\".";
// 1012 and 1013 (argument).
inline constexpr char kMsgArgumentIncomplete[] = "Argument \"%s\" incomplete.";
inline constexpr char kMsgArgumentUnrecognized[] = "Argument \"%s\" is not recognize or not supported.";
inline constexpr char kExtraCheckArgument[] =
    "Check the argument and the command to see if you supply the correct information.";
// 1014 (font name).
inline constexpr char kMsgFontNotDeclared[] = "Font name \"%s\" is not declare or it is declare after it is use.";
inline constexpr char kExtraFontNotDeclared[] =
    "Make sure the font definition appear in the script before it has been use.";
// 1016 and 1017 (type).
inline constexpr char kMsgProgressTypeUnsupported[] = "Progress bar type \"%s\" not supported.";
inline constexpr char kExtraProgressTypeUnsupported[] =
    "Supported progress bar type are: \"HORIZONTAL\" and \"VERTICAL\".";
// ParseScrollBarCommand hands this to ParseOrientation with the placeholder still unfilled.
inline constexpr char kMsgScrollBarTypeUnsupported[] = "Scroll bar type \"%s\" not supported.";
inline constexpr char kExtraScrollBarTypeUnsupported[] =
    "Supported scroll bar type are: \"HORIZONTAL\" and \"VERTICAL\".";
// 1501 and 1507 to 1510 (image file) share the message.
inline constexpr char kMsgRegionCount[] = "The image file \"%s\" contain a wrong number of regions.";
inline constexpr char kExtraRegionCount[] = "%d regions were found, while it should be %d.";  // 1501 (found, expected)
// From here to 1510 the accepted counts are part of the wording and only the count found is filled
// in, so a change to the accepted counts has to be repeated in the text.
inline constexpr char kExtraSliderRegionCount[] = "%d regions were found, while it should be 16, 12, 8, 6 or 4.";
inline constexpr char kExtraProgressRegionCount[] = "%d regions were found, while it should be 3.";
inline constexpr char kExtraInfoBoxRegionCount[] = "%d regions were found, while it should be 1.";
inline constexpr char kExtraScrollBarRegionCount[] = "%d regions were found, while it should be 6.";
// 1502 (image file).
inline constexpr char kMsgValidationFailed[] = "The control associated with the image \"%s\" fail validation.";
inline constexpr char kExtraValidationFailed[] =
    "Please check previous error logs related with the image. Make sure the image has the right number of "
    "regions.";
// 1503 (colour, positioning image) / (type tag, image file).
inline constexpr char kMsgColorNotPositioned[] = "The color 0x%08x is not found in the positionning image \"%s\".";
inline constexpr char kExtraColorNotPositioned[] =
    "Control type \"%s\" associated with \"%s\" image file needs a positionning rectangle.";
// 1504 to 1506 (path); no extra.
inline constexpr char kMsgImageNotFound[] = "Image file \"%s\" not found.";
inline constexpr char kMsgImageLoadFailed[] = "Loading image file \"%s\" failed.";
inline constexpr char kMsgImageFormatUnknown[] = "Unknown file format \"%s\".";
// 1511 (file); no extra.
inline constexpr char kMsgOutOfMemory[] = "Not enough memory when loading the %s file.";
// 1512, a warning (path asked for, number of files, file used).
inline constexpr char kMsgFileNameAmbiguous[] =
    "File name \"%s\" matches %d files that differ only in case; \"%s\" is used.";
inline constexpr char kExtraFileNameAmbiguous[] = "Rename the other files so that no two names differ only in case.";

}  // namespace vxt::skin::skinlog

namespace vxt::skin {

// printf-style formatting into a string, for the texts above.
std::string FormatLogText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vxt::skin
