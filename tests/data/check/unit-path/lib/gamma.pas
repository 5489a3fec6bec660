unit Gamma;

interface
uses Nowhere;
implementation

end.
