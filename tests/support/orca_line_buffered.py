"""Runs Orca as its own command does, with two differences a test needs: the debug file is
written line by line, so what Orca says can be read while it runs, and an Orca of another
session on the machine is no reason to refuse to start, as this one has a display and buses of
its own.

Usage: python3 orca_line_buffered.py [orca options]
"""
import builtins
import functools
import importlib.machinery
import shutil
import sys
import types

command = shutil.which("orca")
if not command:
    sys.exit("orca is missing (scripts/install-deps)")
orca_command = types.ModuleType("orca_command")
orca_command.__file__ = command
importlib.machinery.SourceFileLoader("orca_command", command).exec_module(orca_command)
orca_command.open = functools.partial(builtins.open, buffering=1)
orca_command.otherOrcas = lambda: []
sys.exit(orca_command.main())
