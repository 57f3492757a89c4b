/*
 * Turns the program's arguments into Options in one pass from left to right; the first unusable
 * argument ends the pass with error set, so a caller must look at error before the other fields.
 */
#include "command_line.h"

namespace check {

Options ParseCommandLine(const std::vector<std::string>& arguments) {
  Options options;
  bool folder_given = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--json") {
      options.json = true;
    } else if (argument == "--help" || argument == "-h" || argument == "/?") {
      options.help = true;
    } else if (argument == "--preview") {
      if (i + 1 == arguments.size()) {
        options.error = "--preview needs the name of the picture to write";
        return options;
      }
      // The increment consumes the picture's name, so the loop does not take it for the settings
      // folder.
      options.preview_png = arguments[++i];
    } else if (argument.size() > 1 && argument[0] == '-' && argument != "--") {
      options.error = "unknown option " + argument;
      return options;
    } else if (folder_given) {
      options.error = "more than one settings folder";
      return options;
    } else {
      options.folder = argument;
      folder_given = true;
    }
  }
  // Checked after the loop, so the two options are refused together in either order.
  if (options.json && !options.preview_png.empty()) {
    options.error = "--json and --preview do not go together";
  }
  return options;
}

}  // namespace check
