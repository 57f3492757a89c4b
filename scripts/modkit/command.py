"""What the kit's two commands share: usage errors as refusals, and one way of telling how a
change ended."""
import argparse
import sys

from .plan import PartlyWritten
from .tree import Refusal


class Parser(argparse.ArgumentParser):
    """Usage errors are refusals too: the same words, the same exit status."""

    def error(self, message):
        raise Refusal(message)


def attempt(who, work):
    """work()'s result, or None after saying why it did not happen (a refusal, or a write that
    failed: put back, or, where that failed too, what is left changed)."""
    try:
        return work()
    except Refusal as refusal:
        print("%s: refused, nothing changed: %s" % (who, refusal), file=sys.stderr)
    except PartlyWritten as failure:
        print("%s: FAILED, and the tree is left changed: %s" % (who, failure), file=sys.stderr)
    except OSError as failure:  # while writing: Plan.apply has put back what it wrote
        print("%s: failed, nothing changed: %s" % (who, failure), file=sys.stderr)
    return None
