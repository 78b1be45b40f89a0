#!/usr/bin/env python3
"""Writes platform/case_fold_table.cpp: every character whose simple case
mappings fold it to another one (its simple upper case, then that one's simple
lower case), as sorted pairs. Characters whose mapping is not one character
(German sharp s to "SS") keep themselves, as simple mappings do."""
import sys
import unicodedata

pairs = []
for code in range(0x80, 0x110000):
    c = chr(code)
    if unicodedata.category(c) in ("Cs", "Cn"):
        continue
    upper = c.upper()
    if len(upper) != 1:
        upper = c
    lower = upper.lower()
    if len(lower) != 1:
        lower = upper
    if lower != c:
        pairs.append((code, ord(lower)))

out = sys.stdout if len(sys.argv) < 2 else open(sys.argv[1], "w")
out.write("// Written by scripts/make_case_fold.py from Unicode %s; do not edit.\n"
          % unicodedata.unidata_version)
out.write('#include "platform/unicode_text.h"\n\n')
out.write("// clang-format off\n")
out.write("const CaseFold caseFoldTable[] = {\n")
for code, folded in pairs:
    out.write("    {0x%05X, 0x%05X},\n" % (code, folded))
out.write("};\n// clang-format on\n")
out.write("const size_t caseFoldTableSize = sizeof caseFoldTable / sizeof caseFoldTable[0];\n")
