#!/usr/bin/python3
"""Writes the decompressed payload of an NSIS installer made with SetCompressor /SOLID lzma to
standard output: its script's header, strings included, and every file it installs, as the
installer itself reads them: after the first header ("NullsoftInst") comes one LZMA stream."""
import lzma
import struct
import sys

data = open(sys.argv[1], "rb").read()
magic = data.find(b"\xef\xbe\xad\xdeNullsoftInst")
if magic < 4 or magic % 512 != 4:
    sys.exit(f"{sys.argv[1]}: no NSIS first header")
stream = data[magic + 24:]
# The stream has the LZMA properties but no size: the "alone" format with the size unknown.
alone = stream[:5] + struct.pack("<q", -1) + stream[5:]
sys.stdout.buffer.write(lzma.LZMADecompressor(format=lzma.FORMAT_ALONE).decompress(alone))
