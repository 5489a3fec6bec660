unit Alpha;

interface
uses FromPp;
implementation

end.
