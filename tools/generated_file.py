"""Writing a generated file of the issue, or checking that the committed one is current."""


def WriteOrCheck(path, data, check):
    """Writes data to path; with check, only compares. False when a check finds a difference."""
    if check:
        with open(path, "rb") as f:
            if f.read() != data:
                print("%s differs from its source" % path)
                return False
        return True
    with open(path, "wb") as f:
        f.write(data)
    return True
