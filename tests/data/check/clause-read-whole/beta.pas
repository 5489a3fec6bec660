unit Beta;

interface
uses Nowhere, Alpha;
implementation

end.
