#include "command_line.h"

namespace check {

namespace {

// cmd.exe and .bat files quote a folder as "C:\My Games\settings\"; Windows' argument rule
// reads the backslash before the closing quote as an escaped quote, so the folder arrives as
// C:\My Games\settings". No Windows name holds a quote: the quote is the folder's end.
std::string WithoutStrayQuote(std::string folder) {
  if (folder.size() > 1 && folder.back() == '"') folder.pop_back();
  return folder;
}

}  // namespace

Options ParseCommandLine(const std::vector<std::string>& arguments) {
  Options options;
  bool folder_given = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--json") {
      options.json = true;
    } else if (argument == "--help" || argument == "-h" || argument == "/?") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "--preview") {
      if (i + 1 == arguments.size()) {
        options.error = "--preview needs the name of the picture to write";
        return options;
      }
      options.preview_png = arguments[++i];
    } else if (argument == "--fix") {
      if (i + 1 == arguments.size()) {
        options.error = "--fix needs the name of the new folder to write the files into";
        return options;
      }
      options.fix_folder = arguments[++i];
    } else if (argument.size() > 1 && argument[0] == '-' && argument != "--") {
      options.error = "unknown option " + argument;
      return options;
    } else if (folder_given) {
      options.error = "more than one settings folder";
      return options;
    } else {
      options.folder = WithoutStrayQuote(argument);
      folder_given = true;
    }
  }
  if (options.json && !options.preview_png.empty()) {
    options.error = "--json and --preview do not go together";
  } else if (!options.fix_folder.empty() && (options.json || !options.preview_png.empty())) {
    options.error = "--fix goes with neither --json nor --preview";
  }
  return options;
}

}  // namespace check
