/*
 * Parses gridtool's command line and runs the info, png or export verb on the named grids. `run`
 * first looks for help or version flags before any "--", then `parse` turns the arguments into a
 * `Command`, throwing `UsageError` for exit status 2. The per-file work in `do_png` and
 * `do_export` throws `Failure`, which names the grid or the output at fault; `run` prints it, sets
 * the bad-input status and goes on to the next file.
 */
#include "gridtool/cli.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "gridtool/colormap.h"
#include "gridtool/export.h"
#include "gridtool/grid_file.h"
#include "gridtool/info.h"
#include "gridtool/output_file.h"
#include "gridtool/render.h"

#ifndef GRIDTOOL_VERSION
// Used when the build defines no version string.
#define GRIDTOOL_VERSION "0.0.0"
#endif

namespace gridtool {
namespace {

constexpr const char* kUsage = R"(Usage: gridtool VERB [options] GRID...

Summaries, previews and exports of the grid files that kelvane, torrin and
the gridding engine write (row order 1 or -2, any size).

Verbs:
  info GRID...            columns, rows, origin, spacing, extent, row order,
                          value range, null nodes and a file size check
      --json              one JSON object per grid, one per line
  png GRID...             a preview picture of each grid, written next to it
                          as GRID with .png
      -o, --output FILE   name of the picture (.png; one grid only)
      --cmap NAME         colour map: viridis (default), magma, inferno,
                          plasma, rdbu (default when the range straddles 0),
                          gray
      --range LO HI       values at the ends of the colour bar
      --log               logarithmic colour scale (positive values only)
      --width PX          picture width in pixels (default 800)
  export GRID OUT         the format comes from OUT's extension:
                          .tif GeoTIFF, .nc netCDF (CF), .asc ESRI ASCII grid,
                          .xyz text "x y value" per node (NaN for nulls)

Options:
  -h, --help              show this text
  --version               show the version

Nodes are grid points: node (1,1) lies at the origin and the picture shows
each node as the cell around it; the top of a picture is the highest row
(north for a plan, up for a section). Nulls are transparent in pictures and
nodata in exports.

Examples:
  gridtool info sect_*.grd
  gridtool info --json sect_4500.grd
  gridtool png sect_*.grd
  gridtool png sect_4500.grd --log --cmap magma -o sect_4500_log.png
  gridtool png grid.grd --range -50 50 --width 1200
  gridtool export sect_4500.grd sect_4500.tif
  gridtool export sect_4500.grd sect_4500.nc

Exit status: 0 done, 1 bad input (every file is still tried), 2 usage error.
)";

// A usage error: one line, exit 2.
struct UsageError {
  // Printed after "gridtool: " and followed by the pointer to --help.
  std::string message;
};

// The parsed command line: `files` holds the operands in the order given (exactly two for export,
// the grid then the output).
struct Command {
  std::string verb;
  std::vector<std::string> files;
  bool json = false;
  std::optional<std::string> output;
  PngOptions png;
};

// Accepts only text that strtod reads in full to a finite value: "12px" stops at 'p', "1e999" sets
// ERANGE, and "nan" parses but is not finite, so all three are usage errors.
double parse_number(const std::string& opt, const std::string& text) {
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || errno != 0 || !std::isfinite(v)) {
    throw UsageError{opt + " takes a number, not '" + text + "'"};
  }
  return v;
}

// args[0] must exist because `at` throws on an empty list; run checks for that first. Options may
// come anywhere after the verb and are checked against it as they are read.
Command parse(const std::vector<std::string>& args) {
  Command c;
  c.verb = args.at(0);
  if (c.verb != "info" && c.verb != "png" && c.verb != "export") {
    throw UsageError{"unknown verb '" + c.verb + "' (info, png or export)"};
  }
  const bool png = c.verb == "png";
  bool options_done = false;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string a = args[i];
    // A lone "-" and everything after "--" count as file operands, not options.
    if (options_done || a.empty() || a[0] != '-' || a == "-") {
      c.files.push_back(a);
      continue;
    }
    if (a == "--") {
      options_done = true;
      continue;
    }
    // --name=value is the same as --name value.
    std::optional<std::string> attached;
    // Only long options are split at '=': "-o=x" is left whole and ends as an unknown option.
    if (a.rfind("--", 0) == 0 && a.find('=') != std::string::npos) {
      attached = a.substr(a.find('=') + 1);
      a = a.substr(0, a.find('='));
    }
    // Takes the attached value if there is one, else consumes the next argument by advancing the
    // loop index.
    auto value = [&](const std::string& opt) -> std::string {
      if (attached) {
        std::string v = *attached;
        attached.reset();
        return v;
      }
      if (i + 1 >= args.size()) throw UsageError{opt + " needs a value"};
      return args[++i];
    };
    auto only_for = [&](bool ok) {
      if (!ok) throw UsageError{"option " + a + " does not apply to " + c.verb};
    };
    if (a == "--json") {
      only_for(c.verb == "info");
      c.json = true;
    } else if (a == "-o" || a == "--output") {
      only_for(png);
      c.output = value(a);
    } else if (a == "--cmap") {
      only_for(png);
      c.png.cmap = value(a);
      if (!colormap_by_name(c.png.cmap)) {
        throw UsageError{"unknown colour map '" + c.png.cmap + "' (" + colormap_names() + ")"};
      }
    } else if (a == "--range") {
      only_for(png);
      // "--range=LO" cannot carry both numbers, so the attached form is refused.
      if (attached) throw UsageError{"--range takes two values: --range LO HI"};
      const double lo = parse_number(a, value(a));
      const double hi = parse_number(a, value(a));
      // Written as !(hi > lo) so an equal pair such as --range 5 5 is refused too.
      if (!(hi > lo)) throw UsageError{"--range needs LO below HI"};
      c.png.lo = lo;
      c.png.hi = hi;
    } else if (a == "--log") {
      only_for(png);
      c.png.log = true;
    } else if (a == "--width") {
      only_for(png);
      const double w = parse_number(a, value(a));
      // For example 800.5 is refused because it is not whole, even when it lies within the limits.
      if (w != std::floor(w) || w < kMinWidth || w > kMaxWidth) {
        throw UsageError{"--width takes whole pixels from " + std::to_string(kMinWidth) + " to " +
                         std::to_string(kMaxWidth)};
      }
      c.png.width = static_cast<int>(w);
    } else {
      throw UsageError{"unknown option '" + a + "'"};
    }
    // An attached value still unused means the option took none, as in "--log=1".
    if (attached) throw UsageError{"option " + a + " takes no value"};
  }
  // Checked after the loop so that --log and --range work in either order; without --range this
  // check does not apply.
  if (c.png.log && c.png.lo && !(*c.png.lo > 0.0)) {
    throw UsageError{"--log needs a range above 0"};
  }
  if (c.verb == "export") {
    if (c.files.size() != 2) throw UsageError{"export takes one grid and one output file"};
  } else if (c.files.empty()) {
    throw UsageError{c.verb + " needs at least one grid file"};
  }
  // A single -o name would be reused for every grid, so it is allowed with one grid only.
  if (c.output && c.files.size() > 1) {
    throw UsageError{"-o names one picture: give one grid with it"};
  }
  return c;
}

// Drops the directories; the bare name is passed to rendering and export.
std::string base_name(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// The picture's default name: the grid's name with .png for its extension.
std::string picture_name(const std::string& grid) {
  std::filesystem::path p(grid);
  // "sect.grd" becomes "sect.png"; a name with no extension, such as "grid", or a dot file such as
  // ".hidden", whose path has an empty extension, gets ".png" appended.
  if (p.filename().string().find('.') == std::string::npos || p.extension().empty()) {
    return grid + ".png";
  }
  p.replace_extension(".png");
  return p.string();
}

bool has_png_extension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  // The comparison ignores case, so "a.PNG" is accepted.
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return ext == ".png";
}

// One file of a verb; a GridError names `subject` (the grid or the output).
struct Failure {
  std::string subject;
  std::string message;
};

// Trailing bytes only produce a warning; the grid is still used.
void warn_extra(const std::string& name, const GridFile& grid, std::ostream& err) {
  if (grid.extra_bytes() > 0) {
    err << "gridtool: " << name << ": warning: " << grid.extra_bytes()
        << " bytes after the last row are ignored\n";
  }
}

// Checks the target name before opening the grid, so a refused name causes no read. Errors from
// reading or rendering name the grid, and errors from writing name the picture.
void do_png(const Command& c, const std::string& name, std::ostream& out, std::ostream& err) {
  const std::string target = c.output ? *c.output : picture_name(name);
  if (!has_png_extension(target)) {
    throw Failure{target, "unknown extension (a picture is written as .png)"};
  }
  if (same_file(target, name) || target == name) {
    throw Failure{target, "the picture would replace the grid"};
  }
  // Held in an optional so that construction can sit inside the try while the grid is still used
  // afterwards.
  std::optional<GridFile> grid;
  try {
    grid.emplace(name);
  } catch (const GridError& e) {
    throw Failure{name, e.what()};
  }
  warn_extra(name, *grid, err);
  // An immediately invoked lambda, so `pic` can be initialised while a GridError is still reported
  // against the grid.
  Picture pic = [&] {
    try {
      const GridStats stats = scan_grid(*grid);
      return render_grid(*grid, stats, base_name(name), c.png, version_line());
    } catch (const GridError& e) {
      throw Failure{name, e.what()};
    }
  }();
  try {
    OutputFile file(target);
    // A false result is turned into a GridError, so it is reported by the same handler that names
    // the target; commit is reached only after a successful write.
    if (!write_png(file.stream(), pic.image, pic.text)) throw GridError("write failed");
    file.commit();
  } catch (const GridError& e) {
    throw Failure{target, e.what()};
  }
  out << "wrote " << target << "\n";
}

// The output format comes from the target's extension and is checked before the grid is opened.
void do_export(const Command& c, std::ostream& out, std::ostream& err) {
  const std::string& name = c.files[0];
  const std::string& target = c.files[1];
  const auto fmt = format_of(target);
  if (!fmt) throw Failure{target, "unknown extension (use .tif, .nc, .asc or .xyz)"};
  if (same_file(target, name) || target == name) {
    throw Failure{target, "the export would replace the grid"};
  }
  std::optional<GridFile> grid;
  try {
    grid.emplace(name);
    (void)scan_grid(*grid);  // NaN and infinities are refused before anything is written
  } catch (const GridError& e) {
    throw Failure{name, e.what()};
  }
  warn_extra(name, *grid, err);
  try {
    export_grid(*grid, base_name(name), target, *fmt, version_line());
  } catch (const GridError& e) {
    throw Failure{target, e.what()};
  }
  out << "wrote " << target << "\n";
}

}  // namespace

std::string version_line() { return std::string("gridtool ") + GRIDTOOL_VERSION; }

// Help and version win over everything before "--": "gridtool bogus --help" prints the usage and
// returns kExitOk without parsing the verb.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  for (const auto& a : args) {
    if (a == "--") break;
    if (a == "-h" || a == "--help") {
      out << kUsage;
      if (!gdal_available()) {
        out << "\nThis gridtool was built without GDAL: .tif, .nc and .asc exports need\n"
               "libgdal-dev installed when it is built.\n";
      }
      return kExitOk;
    }
    if (a == "--version") {
      out << version_line() << "\n";
      return kExitOk;
    }
  }
  if (args.empty()) {
    err << "gridtool: no verb given (see gridtool --help)\n";
    return kExitUsage;
  }
  Command c;
  try {
    c = parse(args);
  } catch (const UsageError& e) {
    err << "gridtool: " << e.message << " (see gridtool --help)\n";
    return kExitUsage;
  }
  // Stays kExitOk unless at least one failure is reported.
  int status = kExitOk;
  auto fail = [&](const Failure& f) {
    err << "gridtool: " << f.subject << ": " << f.message << "\n";
    status = kExitBadInput;
  };
  // Export handles its single grid and output pair outside the per-file loop.
  if (c.verb == "export") {
    try {
      do_export(c, out, err);
    } catch (const Failure& f) {
      fail(f);
    }
    return status;
  }
  // Every file is tried; a failure is printed and the loop continues, so one bad grid gives
  // kExitBadInput without stopping the others.
  for (const auto& name : c.files) {
    try {
      if (c.verb == "png") {
        do_png(c, name, out, err);
        continue;
      }
      // For info, a GridError from opening or scanning is reported below under the grid's name.
      GridFile grid(name);
      const GridStats stats = scan_grid(grid);
      out << (c.json ? info_json(name, grid, stats) : info_text(name, grid, stats));
    } catch (const Failure& f) {
      fail(f);
    } catch (const GridError& e) {
      fail({name, e.what()});
    }
  }
  return status;
}

}  // namespace gridtool
