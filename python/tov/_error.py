"""The exception the library raises, as a picklable Python class."""


class Error(ValueError):
    """A failure of a built-in: `message` is the library's exact text, `argument` the
    number (1, 2, ...) of the argument at fault, or None when no single argument is."""

    def __init__(self, message, argument=None):
        super().__init__(message, argument)
        self.message = message
        self.argument = argument

    def __str__(self):
        if self.argument is None:
            return self.message
        return "%s (argument %d)" % (self.message, self.argument)

    def __reduce__(self):
        return (type(self), (self.message, self.argument))
