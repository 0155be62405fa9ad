# SPDX-License-Identifier: Apache-2.0
# Generated PostScript documents for the benchmark scripts, which source this file. $work is the
# sourcing script's scratch folder.

# A document of $1 MiB: a header, then pages of text drawing, 16 pages in each MiB.
generate_pages() {
  local mib=$1 document=$2 chunk=$work/chunk.ps
  # One MiB of pages, exactly: the last page ends in a comment that pads it.
  awk 'BEGIN {
    bytes = 0
    for (page = 1; page <= 16; page++) {
      out = sprintf("%%%%Page: %d %d\n", page, page); printf "%s", out; bytes += length(out)
      for (line = 0; line < 950; line++) {
        out = sprintf("72 %d moveto (Line %03d of page %02d: the quick brown fox jumps) show\n", 720 - line % 60 * 11, line, page)
        printf "%s", out; bytes += length(out)
      }
      if (page < 16) { printf "showpage\n"; bytes += 9 }
    }
    pad = 1048576 - bytes - 10
    printf "%%"; for (i = 0; i < pad; i++) printf " "; printf "\nshowpage\n"
  }' > "$chunk"
  {
    printf '%%!PS-Adobe-3.0\n%%%%Title: Benchmark\n%%%%Pages: %d\n%%%%EndComments\n' $((mib * 16))
    for _ in $(seq 1 "$mib"); do cat "$chunk"; done
    printf '%%%%Trailer\n%%%%EOF\n'
  } > "$document"
  rm -f "$chunk"
}
