unit Alpha;

interface
uses FromPas;
implementation

end.
