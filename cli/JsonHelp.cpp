// zxft help json: the shapes --json prints. Each key here is one the
// commands write (cli/CmdLs.cpp, cli/CmdDrives.cpp, cli/CmdLayout.cpp); the
// command-line test compares the keys of their real output with this text.
#include "cli/Json.h"

namespace zxft::cli {

std::string JsonHelp() {
    return "JSON output (--json)\n\n"
           "One JSON object on stdout. Strings hold the medium's bytes: each byte is the\n"
           "code point of the same value (\\u00XX for control codes and bytes above 126),\n"
           "so a script gets every byte of a name back. Numbers are whole numbers; keys\n"
           "keep these names, and new keys may be added at the end of an object.\n\n"
           "zxft ls TARGET --json\n"
           "  {\"zonaris\":[{\"letter\":\"A\", \"sizeKB\":N, \"startCylinder\":N,\n"
           "               \"catSectors\":N, \"sizeSectors\":N}, ...]}\n"
           "  one object per entry of the zonari table, unused ones included.\n\n"
           "zxft ls TARGET Z --json\n"
           "  {\"zonari\":\"Z\",\n"
           "   \"entries\":[{\"slot\":N, \"name\":\"...\", \"type\":N, \"length\":N,\n"
           "                \"param1\":N, \"param2\":N, \"fileStart\":N, \"fileSectors\":N,\n"
           "                \"registerAddress\":N}, ...],\n"
           "   \"usage\":{\"usedKB\":N, \"freeKB\":N, \"usedSectors\":N, \"freeSectors\":N}}\n\n"
           "zxft info TARGET --json\n"
           "  {\"source\":\"...\", \"drive\":true|false, \"medium\":\"...\",\n"
           "   \"format\":\"RAW\"|\"HDF\"|\"HDF256\", \"cylinders\":N, \"heads\":N,\n"
           "   \"sectorsPerTrack\":N, \"sectorCount\":N, \"description\":\"...\"}\n\n"
           "zxft drives --json\n"
           "  {\"drives\":[{\"drive\":\"...\", \"answered\":true|false, \"bytes\":N,\n"
           "               \"removable\":true|false, \"product\":\"...\", \"line\":\"...\",\n"
           "               \"description\":\"...\"}, ...]}\n\n"
           "zxft plan --json\n"
           "  {\"zonaris\":[{\"letter\":\"A\", \"cylinders\":N, \"entrySectors\":N,\n"
           "               \"sizeSectors\":N, \"line\":\"...\"}, ...],\n"
           "   \"capacity\":\"...\", \"place\":\"...\", \"totalSizesKB\":\"...\", \"free\":\"...\"}\n\n"
           "zxft check TARGET --json\n"
           "  {\"sound\":true|false, \"faultCount\":N, \"leakedKB\":N,\n"
           "   \"faults\":[{\"zonari\":\"A\"|null, \"file\":\"...\"|null, \"slot\":N,\n"
           "               \"leaked\":true|false, \"text\":\"...\"}, ...]}\n"
           "  zonari null for the table, file null (slot -1) where no file is meant.\n\n"
           "zxft guess TARGET --json\n"
           "  {\"guessed\":true|false, \"product\":N, \"status\":\"...\", \"cylinders\":N,\n"
           "   \"heads\":N, \"sectorsPerTrack\":N}\n";
}

}  // namespace zxft::cli
